#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/Power.h"

namespace sim
{
/** System power messages of the simulated system, delivered on the main run loop. Thread-safe. */
class SimulatedPower : public platform::Power
{
public:
    ~SimulatedPower() override;

    int registerForSystemPower (platform::PowerCallback) override;
    void allowPowerChange (int connection, std::intptr_t argument) override;

    /** canSystemSleep, then systemWillSleep. */
    void sleep();
    /** systemWillPowerOn, then systemHasPoweredOn. */
    void wake();

    /** The (connection, argument) pairs acknowledged so far. */
    std::vector<std::pair<int, std::intptr_t>> acknowledgements() const;

private:
    void send (std::vector<platform::PowerMessage>);

    mutable std::mutex lock;
    /** The registration in use; messages queued for an earlier one find it gone. */
    std::shared_ptr<platform::PowerCallback> receiver;
    int lastConnection = 0;
    std::vector<std::pair<int, std::intptr_t>> acknowledged;
    std::intptr_t nextArgument = 1;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
};
} // namespace sim
