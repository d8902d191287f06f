#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace settingsKey
{
constexpr const char* inputSelect = "input_select";
constexpr const char* phantomPower = "phantom_power";
constexpr const char* inputLoop = "input_loop";
constexpr const char* windowPosition = "WindowPosition";
} // namespace settingsKey

/** The selection the settings file holds for the next restore.

    Read strictly: a value other than one the panel itself writes counts as missing. A damaged or
    hand-edited file must never switch +48V on (it can harm a microphone that does not want it), so
    "phantom_power" is on only for exactly 1, and "input_select" picks an input only for 0 to 3. */
struct StoredPanelSettings
{
    int inputSelect = 0;
    bool phantomPower = false;
    bool loopFromPlayback = true;

    static StoredPanelSettings read (const juce::PropertySet& settings);

    /** An optional minus sign and decimal digits that fit an int, and nothing else. */
    static std::optional<int> wholeNumber (const juce::String& text);
};
