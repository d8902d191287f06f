#pragma once

#include "host/sim/SimulatedAudioService.h"
#include "host/sim/SimulatorLog.h"

namespace sim
{
namespace detail
{
    /** Comes first among the bases, so that the log exists before the service that writes to it. */
    struct UnloggedEvents
    {
        SimulatorLog log { juce::File(), false };
    };
} // namespace detail

/** The simulated host audio service on its own, with the interface's audio devices present: the host
    audio of the Linux backend in the tests of its devices, which need no PipeWire. */
class StandaloneAudioService : private detail::UnloggedEvents, public SimulatedAudioService
{
public:
    StandaloneAudioService();
};
} // namespace sim
