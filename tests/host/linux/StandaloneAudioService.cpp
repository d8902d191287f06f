#include "host/linux/StandaloneAudioService.h"

namespace sim
{
StandaloneAudioService::StandaloneAudioService()
    : SimulatedAudioService (UnloggedEvents::log)
{
    // At no place, as a virtual device is: taken by its names, whichever USB port umockdev gives the
    // interface.
    placeOstrel ({});
    plugOstrel (0);
}
} // namespace sim
