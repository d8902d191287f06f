/*
 * Watches, through inotify, the folder where PipeWire's socket belongs and reports when an entry
 * of the socket's name turns up. The constructor works out folder and name and adds the inotify
 * descriptor to the PipeWire loop. That loop calls readEvents, which empties the descriptor and
 * calls onAppeared at most once per run, however many events match.
 */
#include "host/linux/PipeWireSocketWatch.h"

#include <array>
#include <cstdlib>
#include <sys/inotify.h>
#include <unistd.h>

#include <pipewire/loop.h>

namespace linuxhost
{
namespace
{
    // An empty variable counts as unset, so remote below always has a first character to test.
    const char* environment (const char* name)
    {
        const char* value = std::getenv (name);
        return value != nullptr && *value != '\0' ? value : nullptr;
    }
} // namespace

PipeWireSocketWatch::PipeWireSocketWatch (pw_loop* pipeWireLoop, std::function<void()> appeared)
    : loop (pipeWireLoop), onAppeared (std::move (appeared))
{
    std::string remote = environment ("PIPEWIRE_REMOTE") != nullptr ? environment ("PIPEWIRE_REMOTE") : "pipewire-0";
    std::string folder;

    if (remote.front() == '/')
    {
        // "/run/pw/my-0" splits into "/run/pw" and "my-0". For "/my-0" the slash is at 0 and
        // substr would give an empty folder, hence the explicit "/".
        const auto slash = remote.rfind ('/');
        folder = slash == 0 ? "/" : remote.substr (0, slash);
        name = remote.substr (slash + 1);
    }
    else
    {
        for (const auto* variable : { "PIPEWIRE_RUNTIME_DIR", "XDG_RUNTIME_DIR", "USERPROFILE" })
            if (const char* value = environment (variable); value != nullptr && folder.empty())
                folder = value;
        name = remote;
    }

    if (folder.empty() || name.empty())
        return;

    fd = inotify_init1 (IN_NONBLOCK | IN_CLOEXEC);
    // A socket appears by its bind (a create) or, made elsewhere, by a rename into the folder.
    if (fd < 0 || inotify_add_watch (fd, folder.c_str(), IN_CREATE | IN_MOVED_TO) < 0)
        return;

    source = pw_loop_add_io (loop, fd, SPA_IO_IN, false, readEvents, this);
}

PipeWireSocketWatch::~PipeWireSocketWatch()
{
    // The source goes before its descriptor is closed; the false given to pw_loop_add_io leaves
    // that closing to this destructor.
    if (source != nullptr)
        pw_loop_destroy_source (loop, source);
    if (fd >= 0)
        ::close (fd);
}

void PipeWireSocketWatch::readEvents (void* data, int fd, std::uint32_t)
{
    auto* watch = static_cast<PipeWireSocketWatch*> (data);
    alignas (inotify_event) std::array<char, 4096> events;
    bool appeared = false;

    for (ssize_t got; (got = ::read (fd, events.data(), events.size())) > 0;)
    {
        for (ssize_t at = 0; at < got;)
        {
            const auto* event = reinterpret_cast<const inotify_event*> (events.data() + at);
            appeared = appeared || (event->len > 0 && watch->name == event->name);
            // len includes the null padding after the name, so this step lands on the next event.
            at += (ssize_t) (sizeof (inotify_event) + event->len);
        }
    }

    if (appeared)
        watch->onAppeared();
}
} // namespace linuxhost
