#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "settings/DeviceSettings.h"

/** The settings in the words people and scripts type and read: the command line, the bus and the
    simulated interface's control lines all use these. */
namespace settingWords
{
/** In the order of the inputs' codes. */
inline constexpr std::array<std::string_view, 4> inputs { "line", "mic", "hi-z", "mic-hi-z" };

/** The input a name names; nothing for a name that is none. */
inline std::optional<InputSource> inputOf (std::string_view name)
{
    const auto found = std::find (inputs.begin(), inputs.end(), name);
    if (found == inputs.end())
        return std::nullopt;
    return inputSourceOfCode ((int) (found - inputs.begin()));
}

inline std::string_view nameOf (InputSource input)
{
    return inputs[(std::size_t) codeOf (input)];
}

/** "line|mic|hi-z|mic-hi-z", for messages. */
inline std::string inputNames()
{
    std::string names;
    for (const auto name : inputs)
        names += (names.empty() ? "" : "|") + std::string (name);
    return names;
}

/** The pair "virtual" or "hardware" names; nothing for anything else: "none" is only ever reported. */
inline std::optional<Loopback> loopbackOf (std::string_view name)
{
    if (name == "virtual")
        return Loopback::virtualPair;
    if (name == "hardware")
        return Loopback::hardwarePair;
    return std::nullopt;
}

inline std::string_view nameOf (Loopback loopback)
{
    switch (loopback)
    {
        case Loopback::virtualPair:
            return "virtual";
        case Loopback::hardwarePair:
            return "hardware";
        case Loopback::none:
            break;
    }
    return "none";
}

/** A switch such as +48V: "on" or "off"; nothing for any other word. */
inline std::optional<bool> switchOf (std::string_view word)
{
    if (word == "on")
        return true;
    if (word == "off")
        return false;
    return std::nullopt;
}

inline std::string_view nameOfSwitch (bool on)
{
    return on ? "on" : "off";
}
} // namespace settingWords
