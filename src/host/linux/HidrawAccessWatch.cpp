/*
 * Merges two signs that access to a device file may have changed into one callback: udev's changed
 * event for the node, and an inotify attribute event in its folder that carries the file's name.
 * Both end in tell(), so one change may be told more than once. The callback does not say whether
 * access was gained.
 */
#include "host/linux/HidrawAccessWatch.h"

#include <array>
#include <sys/inotify.h>
#include <unistd.h>

namespace linuxhost
{
HidrawAccessWatch::HidrawAccessWatch (UdevMonitor& monitor, const std::string& deviceFile, std::function<void()> changed)
    : name (deviceFile.substr (deviceFile.rfind ('/') + 1)), onChanged (std::move (changed))
{
    udevEvents = monitor.subscribe ([this, deviceFile] (UdevMonitor::Action action, udev_device* device)
                                    {
                                        const char* devnode = udev_device_get_devnode (device);
                                        if (action == UdevMonitor::Action::changed && devnode != nullptr && deviceFile == devnode)
                                            tell();
                                    });

    const auto slash = deviceFile.rfind ('/');
    // "/dev/hidraw3" gives the folder "/dev"; a file directly under the root would give an empty
    // path, hence "/".
    const auto folder = slash == 0 ? std::string ("/") : deviceFile.substr (0, slash);
    fd = inotify_init1 (IN_NONBLOCK | IN_CLOEXEC);

    if (slash != std::string::npos && fd >= 0 && inotify_add_watch (fd, folder.c_str(), IN_ATTRIB) >= 0)
        watch.emplace (fd, [this] { readEvents(); });
}

HidrawAccessWatch::~HidrawAccessWatch()
{
    // The loop stops watching the descriptor before it is closed, since its number may be reused
    // at once.
    watch.reset();

    if (fd >= 0)
        ::close (fd);
}

void HidrawAccessWatch::readEvents()
{
    alignas (inotify_event) std::array<char, 4096> buffer;
    bool ours = false;
    ssize_t length;

    while ((length = ::read (fd, buffer.data(), buffer.size())) > 0)
    {
        for (ssize_t at = 0; at + (ssize_t) sizeof (inotify_event) <= length;)
        {
            const auto* event = reinterpret_cast<const inotify_event*> (buffer.data() + at);
            ours = ours || (event->len > 0 && name == event->name);
            // len counts the name's padding too: "hidraw3" is padded to 16 bytes, so with the
            // 16-byte header the next event starts 32 bytes on.
            at += (ssize_t) (sizeof (inotify_event) + event->len);
        }
    }

    // Told once after the queue is drained, however many events matched, and last, because the
    // listener may destroy this object.
    if (ours)
        tell();
}

void HidrawAccessWatch::tell()
{
    // From a copy: the listener may end this watch.
    if (const auto changed = onChanged)
        changed();
}
} // namespace linuxhost
