/*
 * Opens hidraw nodes and links the resulting connections to the watches that report devices. A
 * connection whose node hangs up passes the node's id through the shared hangUps list, which each
 * watch made here is given, so a removal can be noticed there as well as through udev. Refused
 * opens are remembered in warned until udev removes the node.
 */
#include "host/linux/HidrawDevices.h"

#include <cerrno>
#include <fcntl.h>
#include <iostream>

#include "host/linux/HidrawAccessWatch.h"
#include "host/linux/HidrawConnection.h"

namespace linuxhost
{
// The monitor is kept by reference and must outlive this object.
HidrawDevices::HidrawDevices (UdevMonitor& udevMonitor)
    : monitor (udevMonitor)
{
    // A node that goes may come back with the rule installed: its next arrival tells again.
    departures = monitor.subscribe ([this] (UdevMonitor::Action action, udev_device* device)
                                    {
                                        // Three refused opens write one line; after an unplug and
                                        // replug, the next refusal writes another.
                                        if (action == UdevMonitor::Action::removed)
                                            if (const char* devnode = udev_device_get_devnode (device))
                                                warned.erase (devnode);
                                    });
}

HidrawDevices::~HidrawDevices() = default;

std::unique_ptr<platform::HidWatch> HidrawDevices::watch (int vendorId, int productId, platform::HidNodeCallback arrived,
                                                          platform::HidNodeCallback left)
{
    return std::make_unique<HidrawWatch> (monitor, *hangUps, vendorId, productId, std::move (arrived), std::move (left));
}

// The descriptor must be non-blocking: the connection reads until EAGAIN, and a blocking read
// would stall the message thread. result is set on every path, and the pointer is null unless it
// is opened.
std::unique_ptr<platform::HidConnection> HidrawDevices::open (const platform::HidNode& node, platform::HidReportCallback onReport,
                                                              platform::HidOpenResult& result)
{
    // O_NOCTTY: a node that is a terminal never becomes the panel's controlling one.
    const auto fd = ::open (node.id.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);

    if (fd < 0)
    {
        // Saved first, as the set insertion and the stream output below may overwrite errno.
        const auto error = errno;
        if (error == EACCES || error == EPERM)
        {
            if (warned.insert (node.id).second)
                std::cerr << accessWarning (node.id) << std::endl;
            result = platform::HidOpenResult::noAccess;
        }
        else
        {
            // A missing file or a node with no device behind it counts as noDevice; other errors,
            // such as running out of descriptors (EMFILE), count as failed.
            result = error == ENOENT || error == ENODEV || error == ENXIO ? platform::HidOpenResult::noDevice : platform::HidOpenResult::failed;
        }
        return nullptr;
    }

    result = platform::HidOpenResult::opened;
    // Holds the list weakly and the id by copy, so the callback stays valid after this object and
    // the caller's node are gone.
    return std::make_unique<HidrawConnection> (fd, std::move (onReport), [hangUps = std::weak_ptr<HidrawWatch::HangUps> (hangUps), id = node.id]
                                               {
                                                   // The locked pointer keeps the list alive through
                                                   // the call, even if a listener destroys this object.
                                                   if (const auto fanOut = hangUps.lock())
                                                       fanOut->call (id);
                                               });
}

std::string HidrawDevices::accessWarning (const std::string& devnode)
{
    return "Ostrel: no permission to open " + devnode
         + ": install the udev rule 70-ostrel.rules into /etc/udev/rules.d (it gives the logged-in user the interface's "
           "hidraw node), then run 'udevadm control --reload' and plug the interface in again";
}

// Needs only the node's path and no open descriptor, so it also works for a node that open()
// answered with noAccess.
std::unique_ptr<platform::HidWatch> HidrawDevices::watchAccess (const platform::HidNode& node, std::function<void()> changed)
{
    return std::make_unique<HidrawAccessWatch> (monitor, node.id, std::move (changed));
}
} // namespace linuxhost
