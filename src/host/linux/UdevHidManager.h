#pragma once

#include <memory>

#include "host/linux/HidAccessWarning.h"
#include "host/linux/UdevMonitor.h"
#include "platform/Hid.h"

namespace linuxhost
{
/** A HID manager over hidraw: the devices present when it opens, then udev's arrivals and removals,
    each reported on the loop it is scheduled on. Each manager gives out handles of its own. */
class UdevHidManager : public platform::HidManager
{
public:
    UdevHidManager (UdevMonitor&, std::shared_ptr<HidAccessWarning>);
    ~UdevHidManager() override;

    void setMatching (std::vector<platform::HidMatch> criteria) override;
    void setDeviceMatchingCallback (platform::HidDeviceCallback) override;
    void setDeviceRemovalCallback (platform::HidDeviceCallback) override;

    void schedule (platform::RunLoop&) override;
    void unschedule (platform::RunLoop&) override;
    int open() override;

private:
    class State;

    UdevMonitor& monitor;
    const std::shared_ptr<State> state;
    UdevMonitor::Subscription subscription;
};
} // namespace linuxhost
