/*
 * Converts the stored selection between settings text and typed values, with one strict number
 * parser deciding what counts as present.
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

DeviceSettings StoredPanelSettings::read (const juce::PropertySet& settings)
{
    // These values stand wherever a key is missing or its text is no whole number.
    DeviceSettings stored { InputSource::line, false, Loopback::virtualPair };

    if (const auto input = wholeNumber (settings.getValue (settingsKey::input)))
        stored.input = inputSourceOfCode (*input).value_or (InputSource::line);

    // An empty optional never equals 1, so a missing key, "2" or "1x" leaves +48V off.
    stored.phantomPower = wholeNumber (settings.getValue (settingsKey::phantomPower)) == 1;

    // Only 0 leaves the virtual pair; 1, -1 and unreadable text keep it.
    if (wholeNumber (settings.getValue (settingsKey::loopback)) == 0)
        stored.loopback = Loopback::hardwarePair;

    return stored;
}

void StoredPanelSettings::write (const DeviceSettings& selection, juce::PropertySet& settings)
{
    settings.setValue (settingsKey::input, juce::var (codeOf (selection.input)));
    settings.setValue (settingsKey::phantomPower, juce::var (selection.phantomPower ? 1 : 0));
    settings.setValue (settingsKey::loopback, juce::var (codeOf (selection.loopback)));
}
