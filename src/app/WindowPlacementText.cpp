#include "app/WindowPlacementText.h"

#include <string>
#include <vector>

namespace
{
/** Far beyond any screen, near enough to zero that a corner plus a size cannot overflow an int. */
constexpr long coordinateLimit = 1L << 24;

std::optional<int> coordinate (const std::string& word)
{
    const auto digits = word.compare (0, 1, "-") == 0 ? word.substr (1) : word;

    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of ("0123456789") != std::string::npos)
        return std::nullopt;

    const auto value = std::stol (word);

    if (value < -coordinateLimit || value > coordinateLimit)
        return std::nullopt;

    return (int) value;
}
} // namespace

std::optional<WindowPlacementText> WindowPlacementText::parse (const juce::String& text)
{
    // Read as bytes, not characters: the text comes from a file, and JUCE's tokenising runs past the
    // end of a string that holds malformed UTF-8.
    auto bytes = text.toStdString();

    if (bytes.compare (0, 3, "fs ") == 0)
        bytes.erase (0, 3);

    std::vector<std::string> words;

    for (std::size_t start = 0;;)
    {
        const auto space = bytes.find (' ', start);
        words.push_back (bytes.substr (start, space - start));

        if (space == std::string::npos)
            break;

        start = space + 1;
    }

    if (words.size() != 4)
        return std::nullopt;

    int values[4] {};

    for (std::size_t i = 0; i < 4; ++i)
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
