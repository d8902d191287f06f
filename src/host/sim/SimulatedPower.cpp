#include "host/sim/SimulatedPower.h"

namespace sim
{
void SimulatedPower::setWakeCallback (std::function<void()> callback)
{
    onWake = std::move (callback);
}

void SimulatedPower::wake()
{
    // The callback in place when the wake is told, as a system tells whoever listens by then.
    post.post ([this]
               {
                   if (onWake)
                       onWake();
               });
}
} // namespace sim
