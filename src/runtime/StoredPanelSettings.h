#pragma once

#include <juce_core/juce_core.h>

#include <optional>

#include "settings/DeviceSettings.h"

namespace settingsKey
{
constexpr const char* input = "input_select";
constexpr const char* phantomPower = "phantom_power";
constexpr const char* loopback = "input_loop";
constexpr const char* windowPosition = "WindowPosition";
} // namespace settingsKey

/** The selection the settings file holds for the next restore, as integers under the keys above.

    Read strictly: a value other than one the panel itself writes counts as missing. A damaged or
    hand-edited file must never switch +48V on (it can harm a microphone that does not want it), so
    "phantom_power" is on only for exactly 1, and "input_select" picks an input only for 0 to 3.
    "input_loop" comes back as one of the pairs: the virtual pair unless it holds 0, so that the -1
    stored while no pair was selected restores the virtual pair too. */
struct StoredPanelSettings
{
    static DeviceSettings read (const juce::PropertySet& settings);
    static void write (const DeviceSettings&, juce::PropertySet& settings);

    /** An optional minus sign and decimal digits that fit an int, and nothing else. */
    static std::optional<int> wholeNumber (const juce::String& text);
};
