/*
 * Reads stored settings strictly: wholeNumber turns text into an int or nothing, and read keeps a
 * field's default where the input or loop value is missing or malformed.
 */
#include "panel/StoredPanelSettings.h"

#include <limits>

std::optional<int> StoredPanelSettings::wholeNumber (const juce::String& text)
{
    const bool negative = text.startsWithChar ('-');
    const auto digits = negative ? text.substring (1) : text;

    // juce::String::getIntValue wraps around silently: 4294967297 would read as 1.
    if (digits.isEmpty() || digits.length() > 10 || ! digits.containsOnly ("0123456789"))
        return std::nullopt;

    // Ten digits at most fit easily in 64 bits, so the range check below sees the true value.
    const auto value = digits.getLargeIntValue() * (negative ? -1 : 1);

    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;

    return (int) value;
}

StoredPanelSettings StoredPanelSettings::read (const juce::PropertySet& settings)
{
    StoredPanelSettings stored;

    if (const auto input = wholeNumber (settings.getValue (settingsKey::inputSelect)); input && *input >= 0 && *input <= 3)
        stored.inputSelect = *input;

    // Only a stored 1 turns this on; missing or malformed text compares unequal and gives false.
    stored.phantomPower = wholeNumber (settings.getValue (settingsKey::phantomPower)) == 1;

    if (const auto loop = wholeNumber (settings.getValue (settingsKey::inputLoop)))
        stored.loopFromPlayback = *loop != 0;

    return stored;
}
