/*
 * Sets up a simulated audio service and plugs the Ostrel in during construction.
 */
#include "host/linux/StandaloneAudioService.h"

namespace sim
{
StandaloneAudioService::StandaloneAudioService()
    : SimulatedAudioService (UnloggedEvents::log)
{
    plugOstrel (0);
}
} // namespace sim
