#pragma once

#include <juce_core/juce_core.h>

namespace sim
{
struct SimulatedPlatformOptions
{
    bool pluggedAtStart = true; ///< OSTREL_SIM_PLUGGED=0 -> false
    int audioDelayMs = 0;       ///< the audio devices appear this long after a plug (OSTREL_SIM_AUDIO_DELAY_MS)
    juce::File logFile;         ///< OSTREL_SIM_LOG (none if default-constructed)
    juce::File controlFifo;     ///< OSTREL_SIM_CONTROL (none if default-constructed)
    /** Every event and output report kept in memory too, for logEvents and receivedOutputReports
        (tests in the same process). The program, set up from the environment, keeps none: its
        history is the log file, and in memory it would grow with every click for as long as it runs. */
    bool keepHistory = true;

    static SimulatedPlatformOptions fromEnvironment();
};
} // namespace sim
