#include "host/linux/UdevMonitor.h"

#include <cstring>
#include <vector>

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

    udev_monitor_filter_add_match_subsystem_devtype (monitor.get(), "hidraw", nullptr);
    udev_monitor_filter_add_match_subsystem_devtype (monitor.get(), "usb", "usb_device");

    if (udev_monitor_enable_receiving (monitor.get()) < 0)
    {
        monitor.reset();
        return;
    }

    source = platform::RunLoop::main().addReadableSource (udev_monitor_get_fd (monitor.get()), [this] { receive(); });
}

UdevMonitor::~UdevMonitor()
{
    if (source != 0)
        platform::RunLoop::main().removeSource (source);
}

UdevMonitor::ListenerId UdevMonitor::subscribe (std::string subsystem, Listener listener)
{
    const std::lock_guard<std::mutex> guard (lock);
    const auto id = nextId++;
    subscriptions[id] = { std::move (subsystem), std::make_shared<Listener> (std::move (listener)) };
    return id;
}

void UdevMonitor::unsubscribe (ListenerId id)
{
    const std::lock_guard<std::mutex> guard (lock);
    subscriptions.erase (id);
}

void UdevMonitor::receive()
{
    // The descriptor is level-triggered: take every event that is waiting.
    while (auto* received = udev_monitor_receive_device (monitor.get()))
    {
        const UdevDevice device (received);
        const char* action = udev_device_get_action (received);
        const char* subsystem = udev_device_get_subsystem (received);
        if (action == nullptr || subsystem == nullptr)
            continue;

        Action kind;
        if (std::strcmp (action, "add") == 0)
            kind = Action::added;
        else if (std::strcmp (action, "remove") == 0)
            kind = Action::removed;
        else
            continue;

        std::vector<std::shared_ptr<Listener>> listeners;
        {
            const std::lock_guard<std::mutex> guard (lock);
            for (const auto& [id, subscription] : subscriptions)
                if (subscription.subsystem == subsystem)
                    listeners.push_back (subscription.listener);
        }

        for (const auto& listener : listeners)
            (*listener) (kind, received);
    }
}
} // namespace linuxhost
