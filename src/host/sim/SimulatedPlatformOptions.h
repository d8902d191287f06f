#pragma once

#include <juce_core/juce_core.h>

namespace sim
{
struct SimulatedPlatformOptions
{
    bool pluggedAtStart = true; ///< OSTREL_SIM_PLUGGED=0 -> false
    int replyDelayMs = 5;       ///< delay of the device's status report after a status request
    int audioDelayMs = 0;       ///< the audio devices appear this long after a plug (OSTREL_SIM_AUDIO_DELAY_MS)
    juce::File logFile;         ///< OSTREL_SIM_LOG (none if default-constructed)
    juce::File controlFifo;     ///< OSTREL_SIM_CONTROL (none if default-constructed)

    static SimulatedPlatformOptions fromEnvironment();
};
} // namespace sim
