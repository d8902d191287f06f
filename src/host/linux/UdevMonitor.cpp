#include "host/linux/UdevMonitor.h"

#include <cstring>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace linuxhost
{
struct UdevMonitor::Subscription::Registry
{
    struct Entry
    {
        std::string subsystem;
        std::shared_ptr<Listener> listener;
    };

    std::mutex lock;
    std::map<std::uint64_t, Entry> entries;
    std::uint64_t nextId = 1;
};

UdevMonitor::Subscription::Subscription (std::weak_ptr<Registry> owner, std::uint64_t number)
    : registry (std::move (owner)),
      id (number)
{
}

UdevMonitor::Subscription::Subscription (Subscription&& other) noexcept
    : registry (std::move (other.registry)),
      id (std::exchange (other.id, 0))
{
}

UdevMonitor::Subscription& UdevMonitor::Subscription::operator= (Subscription&& other) noexcept
{
    end();
    registry = std::move (other.registry);
    id = std::exchange (other.id, 0);
    return *this;
}

UdevMonitor::Subscription::~Subscription()
{
    end();
}

void UdevMonitor::Subscription::end()
{
    if (auto owner = registry.lock())
    {
        const std::lock_guard<std::mutex> guard (owner->lock);
        owner->entries.erase (id);
    }
    registry.reset();
}

UdevMonitor::UdevMonitor()
    : context (udev_new()),
      registry (std::make_shared<Subscription::Registry>())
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

UdevMonitor::Subscription UdevMonitor::subscribe (std::string subsystem, Listener listener)
{
    const std::lock_guard<std::mutex> guard (registry->lock);
    const auto id = registry->nextId++;
    registry->entries[id] = { std::move (subsystem), std::make_shared<Listener> (std::move (listener)) };
    return Subscription (registry, id);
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
            const std::lock_guard<std::mutex> guard (registry->lock);
            for (const auto& [id, entry] : registry->entries)
                if (entry.subsystem == subsystem)
                    listeners.push_back (entry.listener);
        }

        for (const auto& listener : listeners)
            (*listener) (kind, received);
    }
}
} // namespace linuxhost
