#include "host/sim/SimulatedPlatformOptions.h"

#include <cstdlib>

namespace sim
{
namespace
{
    juce::String environment (const char* name)
    {
        const char* value = std::getenv (name);
        return value != nullptr ? juce::String::fromUTF8 (value) : juce::String();
    }

    juce::File fileFrom (const juce::String& path)
    {
        return path.isNotEmpty() ? juce::File::getCurrentWorkingDirectory().getChildFile (path) : juce::File();
    }
} // namespace

SimulatedPlatformOptions SimulatedPlatformOptions::fromEnvironment()
{
    SimulatedPlatformOptions options;
    options.pluggedAtStart = environment ("OSTREL_SIM_PLUGGED").trim() != "0";

    if (const auto delay = environment ("OSTREL_SIM_AUDIO_DELAY_MS").trim(); delay.containsOnly ("0123456789") && delay.isNotEmpty())
        options.audioDelayMs = delay.getIntValue();

    options.logFile = fileFrom (environment ("OSTREL_SIM_LOG"));
    options.controlFifo = fileFrom (environment ("OSTREL_SIM_CONTROL"));
    options.keepHistory = false;
    return options;
}
} // namespace sim
