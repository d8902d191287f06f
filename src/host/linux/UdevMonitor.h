#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "host/linux/Udev.h"
#include "host/platform/RunLoop.h"

namespace linuxhost
{
/** udev's hidraw and USB device events, received on the main run loop and handed to whoever
    subscribed. Create and destroy it on the message thread; subscribe from any thread. */
class UdevMonitor
{
public:
    enum class Action
    {
        added,
        removed
    };

    /** Called on the main loop with no lock held; the device lives only for the call. */
    using Listener = std::function<void (Action, udev_device*)>;
    using ListenerId = std::uint64_t;

    UdevMonitor();
    ~UdevMonitor();

    UdevMonitor (const UdevMonitor&) = delete;
    UdevMonitor& operator= (const UdevMonitor&) = delete;

    /** Events of one subsystem ("hidraw" or "usb"). */
    ListenerId subscribe (std::string subsystem, Listener);
    void unsubscribe (ListenerId);

private:
    struct Subscription
    {
        std::string subsystem;
        std::shared_ptr<Listener> listener;
    };

    void receive();

    UdevContext context;
    UdevMonitorHandle monitor;
    platform::RunLoop::SourceId source = 0;

    std::mutex lock;
    std::map<ListenerId, Subscription> subscriptions;
    ListenerId nextId = 1;
};
} // namespace linuxhost
