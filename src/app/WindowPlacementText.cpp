#include "app/WindowPlacementText.h"

namespace
{
/** Far beyond any screen, near enough to zero that a corner plus a size cannot overflow an int. */
constexpr juce::int64 coordinateLimit = 1 << 24;

std::optional<int> coordinate (const juce::String& word)
{
    const auto digits = word.startsWithChar ('-') ? word.substring (1) : word;

    if (digits.isEmpty() || digits.length() > 9 || ! digits.containsOnly ("0123456789"))
        return std::nullopt;

    const auto value = word.getLargeIntValue();

    if (value < -coordinateLimit || value > coordinateLimit)
        return std::nullopt;

    return (int) value;
}
} // namespace

std::optional<WindowPlacementText> WindowPlacementText::parse (const juce::String& text)
{
    const auto bounds = text.startsWith ("fs ") ? text.substring (3) : text;
    const auto words = juce::StringArray::fromTokens (bounds, " ", {});

    if (words.size() != 4 || words.contains ({}))
        return std::nullopt;

    int values[4] {};

    for (int i = 0; i < 4; ++i)
    {
        const auto value = coordinate (words[i]);

        if (! value)
            return std::nullopt;

        values[i] = *value;
    }

    if (values[2] <= 0 || values[3] <= 0)
        return std::nullopt;

    return WindowPlacementText { values[0], values[1], values[2], values[3] };
}

juce::String WindowPlacementText::toString() const
{
    return juce::String (x) + " " + juce::String (y) + " " + juce::String (width) + " " + juce::String (height);
}
