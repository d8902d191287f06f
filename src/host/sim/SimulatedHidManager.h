#pragma once

#include <memory>

#include "platform/Hid.h"
#include "host/sim/SimulatedHidBus.h"

namespace sim
{
/** A HID manager over the simulated bus. Each manager gives out its own handles; its callbacks run on
    the loop it is scheduled on, once it is both scheduled and open. */
class SimulatedHidManager : public platform::HidManager
{
public:
    explicit SimulatedHidManager (std::shared_ptr<SimulatedHidBus>);
    ~SimulatedHidManager() override;

    void setMatching (std::vector<platform::HidMatch> criteria) override;
    void setDeviceMatchingCallback (platform::HidDeviceCallback) override;
    void setDeviceRemovalCallback (platform::HidDeviceCallback) override;

    void schedule (platform::RunLoop&) override;
    void unschedule (platform::RunLoop&) override;
    int open() override;

private:
    class State;

    const std::shared_ptr<SimulatedHidBus> bus;
    const std::shared_ptr<State> state;
};
} // namespace sim
