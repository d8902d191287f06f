/*
 * Builds the simulator's options from environment variables, leaving the struct's defaults where a
 * variable gives no usable value.
 */
#include "host/sim/SimulatedPlatformOptions.h"

#include <limits>

#include "text/WholeNumber.h"

namespace sim
{
namespace
{
    juce::String environment (const char* name)
    {
        return juce::SystemStats::getEnvironmentVariable (name, {});
    }

    juce::File fileFrom (const juce::String& path)
    {
        // A relative path is resolved against the working directory; an empty one gives the
        // default File, which stands for none.
        return path.isNotEmpty() ? juce::File::getCurrentWorkingDirectory().getChildFile (path) : juce::File();
    }
} // namespace

SimulatedPlatformOptions SimulatedPlatformOptions::fromEnvironment()
{
    SimulatedPlatformOptions options;
    // Only "0" unplugs it; unset, empty or "false" all leave it plugged in.
    options.pluggedAtStart = environment ("OSTREL_SIM_PLUGGED").trim() != "0";

    if (const auto delay = parseWholeNumber (environment ("OSTREL_SIM_AUDIO_DELAY_MS").trim().toStdString(), 0,
                                             std::numeric_limits<int>::max()))
        options.audioDelayMs = *delay;

    options.logFile = fileFrom (environment ("OSTREL_SIM_LOG"));
    options.controlFifo = fileFrom (environment ("OSTREL_SIM_CONTROL"));
    options.keepHistory = false;
    return options;
}
} // namespace sim
