#pragma once

#include <charconv>
#include <cstddef>
#include <optional>
#include <string_view>

/** The int that the whole of `text` writes in decimal: an optional minus sign and at most `maxDigits`
    digits, and nothing else (no blank, plus sign or trailing byte), within [lowest, highest]. Nothing
    for any other text: a loose reading would take "1e9" for 1 or wrap a long number around. */
inline std::optional<int> parseWholeNumber (std::string_view text, int lowest, int highest,
                                            std::size_t maxDigits = std::string_view::npos)
{
    const auto digits = text.size() - (text.substr (0, 1) == "-" ? 1 : 0);
    const auto* end = text.data() + text.size();
    int value = 0;
    const auto [stop, error] = std::from_chars (text.data(), end, value);

    if (error != std::errc() || stop != end || digits > maxDigits || value < lowest || value > highest)
        return std::nullopt;

    return value;
}
