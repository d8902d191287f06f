/*
 * Turns the saved text values into a typed selection. Text that is missing, or is not a strict
 * whole number, leaves the struct's default in place.
 */
#include "runtime/StoredPanelSettings.h"

#include <limits>

#include "text/WholeNumber.h"

std::optional<int> StoredPanelSettings::wholeNumber (const juce::String& text)
{
    // No more digits than an int has: the panel never pads what it writes with zeros.
    return parseWholeNumber (text.toStdString(), std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                             std::numeric_limits<int>::digits10 + 1);
}

StoredPanelSettings StoredPanelSettings::read (const juce::PropertySet& settings)
{
    StoredPanelSettings stored;

    if (const auto input = wholeNumber (settings.getValue (settingsKey::inputSelect)); input && *input >= 0 && *input <= 3)
        stored.inputSelect = *input;

    // An empty optional never equals 1, so missing or malformed text gives false, as do 2 and -1.
    stored.phantomPower = wholeNumber (settings.getValue (settingsKey::phantomPower)) == 1;

    if (const auto loop = wholeNumber (settings.getValue (settingsKey::inputLoop)))
        stored.loopFromPlayback = *loop != 0;

    return stored;
}
