#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "host/linux/Udev.h"
#include "platform/RunLoop.h"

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

    /** Listening lasts as long as this. It may outlive the monitor, which then calls nothing more. */
    class Subscription
    {
    public:
        Subscription() = default;
        Subscription (Subscription&&) noexcept;
        Subscription& operator= (Subscription&&) noexcept;
        ~Subscription();

        bool isActive() const { return id != 0; }

    private:
        friend class UdevMonitor;
        struct Registry;

        Subscription (std::weak_ptr<Registry>, std::uint64_t id);
        void end();

        std::weak_ptr<Registry> registry;
        std::uint64_t id = 0;
    };

    UdevMonitor();
    ~UdevMonitor();

    UdevMonitor (const UdevMonitor&) = delete;
    UdevMonitor& operator= (const UdevMonitor&) = delete;

    /** Events of one subsystem ("hidraw" or "usb"). Any thread. */
    [[nodiscard]] Subscription subscribe (std::string subsystem, Listener);

private:
    void receive();

    UdevContext context;
    UdevMonitorHandle monitor;
    platform::RunLoop::SourceId source = 0;
    const std::shared_ptr<Subscription::Registry> registry;
};
} // namespace linuxhost
