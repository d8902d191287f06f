#pragma once

#include <memory>
#include <optional>

#include "events/DescriptorWatch.h"
#include "host/linux/Subscribers.h"
#include "host/linux/Udev.h"

namespace linuxhost
{
/** udev's hidraw events, received on the message loop and handed to whoever subscribed. Message
    thread only. */
class UdevMonitor
{
public:
    enum class Action
    {
        added,
        removed,
        /** udev handled the device again (`udevadm trigger`, a rule reloaded), its permissions with it. */
        changed
    };

    /** Called on the message thread; the device lives only for the call. */
    using Listener = std::function<void (Action, udev_device*)>;
    /** Listening lasts as long as this. It may outlive the monitor, which then calls nothing more. */
    using Subscription = Subscribers<Action, udev_device*>::Subscription;

    UdevMonitor();
    ~UdevMonitor();

    UdevMonitor (const UdevMonitor&) = delete;
    UdevMonitor& operator= (const UdevMonitor&) = delete;

    [[nodiscard]] Subscription subscribe (Listener);

private:
    void receive();

    UdevContext context;
    UdevMonitorHandle monitor;
    Subscribers<Action, udev_device*> listeners;
    std::optional<events::DescriptorWatch> watch;
};
} // namespace linuxhost
