#include "app/WindowPlacementText.h"

#include <string>
#include <vector>

#include "text/WholeNumber.h"

namespace
{
/** Far beyond any screen, near enough to zero that a corner plus a size cannot overflow an int. */
constexpr int coordinateLimit = 1 << 24;

/** At most nine digits, so one zero of padding at most: a longer word is no coordinate the window wrote. */
std::optional<int> coordinate (const std::string& word)
{
    return parseWholeNumber (word, -coordinateLimit, coordinateLimit, 9);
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
