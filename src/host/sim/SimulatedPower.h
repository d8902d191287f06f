#pragma once

#include <functional>

#include "events/MessageThreadPost.h"
#include "platform/Power.h"

namespace sim
{
/** The simulated system's resume from sleep, told to the wake callback on a later turn of the message
    loop. Message thread only. */
class SimulatedPower : public platform::Power
{
public:
    void setWakeCallback (std::function<void()> onWake) override;

    void wake();

private:
    std::function<void()> onWake;
    events::MessageThreadPost post; // destroyed first: a wake still queued is not told
};
} // namespace sim
