/*
 * Receives udev's hidraw events and passes each add, remove or change on to the subscribers. The
 * constructor builds context, monitor and descriptor watch in turn; if a libudev step fails it
 * stops there, and subscribers are simply never called. Once the watch is in place, it drives
 * receive.
 */
#include "host/linux/UdevMonitor.h"

#include <cstring>

namespace linuxhost
{
UdevMonitor::UdevMonitor()
    : context (udev_new())
{
    if (context == nullptr)
        return;

    monitor.reset (udev_monitor_new_from_netlink (context.get(), "udev"));
    if (monitor == nullptr)
        return;

    // The filter has to be set before receiving is enabled, which is when libudev installs it on
    // the socket.
    udev_monitor_filter_add_match_subsystem_devtype (monitor.get(), "hidraw", nullptr);

    if (udev_monitor_enable_receiving (monitor.get()) < 0)
    {
        monitor.reset();
        return;
    }

    watch.emplace (udev_monitor_get_fd (monitor.get()), [this] { receive(); });
}

UdevMonitor::~UdevMonitor() = default;

UdevMonitor::Subscription UdevMonitor::subscribe (Listener listener)
{
    return listeners.subscribe (std::move (listener));
}

void UdevMonitor::receive()
{
    // The descriptor is level-triggered: take every event that is waiting.
    while (auto* received = udev_monitor_receive_device (monitor.get()))
    {
        // Owns the received reference, so every continue below releases the device too.
        const UdevDevice device (received);
        const char* action = udev_device_get_action (received);

        if (action == nullptr)
            continue;

        Action kind;
        if (std::strcmp (action, "add") == 0)
            kind = Action::added;
        else if (std::strcmp (action, "remove") == 0)
            kind = Action::removed;
        else if (std::strcmp (action, "change") == 0)
            kind = Action::changed;
        else
            continue;

        if (isOf (received, "hidraw"))
            listeners.call (kind, received);
    }
}
} // namespace linuxhost
