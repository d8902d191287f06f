/*
 * Turns inotify events and mount table changes into one verdict on what may have moved. follow
 * sets the watches, descriptors gives the two entries for poll, and read takes them back in the
 * same order and reduces them to the strongest Change. follow can be called again when the folders
 * change: it adds the wanted watches first, then drops the rest.
 */
#include "app/InstancePlaceWatch.h"

#include <algorithm>

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

InstancePlaceWatch::InstancePlaceWatch()
    : inotifyFd (::inotify_init1 (IN_NONBLOCK | IN_CLOEXEC)),
      // Readable with POLLPRI whenever the mount table changes.
      mountsFd (::open ("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC))
{
}

InstancePlaceWatch::~InstancePlaceWatch()
{
    for (const int fd : { inotifyFd, mountsFd })
        if (fd >= 0)
            ::close (fd);
}

void InstancePlaceWatch::follow (const juce::File& socketFolder, const juce::File& runtimeDir)
{
    if (inotifyFd < 0)
        return;

    std::vector<int> kept;

    const auto add = [&] (const juce::File& folder, std::uint32_t events)
    {
        const int watch = ::inotify_add_watch (inotifyFd, folder.getFullPathName().toRawUTF8(), events | IN_ONLYDIR);

        if (watch >= 0)
            kept.push_back (watch);

        return watch;
    };

    // IN_CREATE is left out, so the lock and socket being made in this folder report nothing.
    folderWatch = add (socketFolder, IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF);

    if (runtimeDir != juce::File())
        add (runtimeDir.getParentDirectory(), IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO);

    // A folder followed again keeps its watch, so only those no longer wanted end (each with an
    // IN_IGNORED, a change of place that finds everything where it is).
    for (const int watch : watches)
        if (std::find (kept.begin(), kept.end(), watch) == kept.end())
            ::inotify_rm_watch (inotifyFd, watch);

    watches = std::move (kept);
}

std::array<pollfd, 2> InstancePlaceWatch::descriptors() const
{
    // poll ignores an entry with a negative descriptor, so a source that failed to open simply
    // stays silent.
    return { { { inotifyFd, POLLIN, 0 }, { mountsFd, POLLPRI, 0 } } };
}

InstancePlaceWatch::Change InstancePlaceWatch::read (const pollfd* polled)
{
    auto change = polled[1].revents != 0 ? Change::ofPlace : Change::none;

    if (polled[0].revents == 0)
        return change;

    alignas (inotify_event) char events[4096];

    // Reads until the non-blocking descriptor is empty, so that events already seen do not wake
    // the next poll.
    for (ssize_t length; (length = ::read (inotifyFd, events, sizeof (events))) > 0;)
    {
        for (ssize_t at = 0; at < length;)
        {
            const auto* event = reinterpret_cast<const inotify_event*> (events + at);
            const bool ofPlace = event->wd != folderWatch || (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) != 0;
            // Relies on the order of the enumerators: a single ofPlace outweighs any number of
            // inFolder events.
            change = std::max (change, ofPlace ? Change::ofPlace : Change::inFolder);
            // Events vary in size, as a padded name of len bytes follows the 16-byte header: len
            // 16 moves on by 32.
            at += (ssize_t) (sizeof (inotify_event) + event->len);
        }
    }

    return change;
}
