#include "bus/ControlValues.h"

#include <algorithm>

namespace
{
constexpr std::array<std::string_view, 4> inputs { "line", "mic", "hi-z", "mic-hi-z" };
} // namespace

bool ControlValues::operator== (const ControlValues& other) const
{
    return connected == other.connected && input == other.input && phantom == other.phantom && loopback == other.loopback
        && volume == other.volume && mute == other.mute && sampleRate == other.sampleRate
        && accessProblem == other.accessProblem && settingsProblem == other.settingsProblem;
}

namespace controlWords
{
std::optional<int> inputCode (std::string_view name)
{
    const auto found = std::find (inputs.begin(), inputs.end(), name);
    if (found == inputs.end())
        return std::nullopt;
    return (int) (found - inputs.begin());
}

std::string_view inputName (int code)
{
    return code >= 0 && code < (int) inputs.size() ? inputs[(std::size_t) code] : std::string_view {};
}

std::optional<int> loopbackCode (std::string_view name)
{
    if (name == "virtual")
        return 1;
    if (name == "hardware")
        return 0;
    return std::nullopt;
}

std::string_view loopbackName (int code)
{
    return code == 1 ? "virtual" : code == 0 ? "hardware" : "none";
}

bool isOfferedRate (std::uint32_t hertz)
{
    return std::find (offeredRates.begin(), offeredRates.end(), hertz) != offeredRates.end();
}

std::string inputNames()
{
    std::string names;
    for (const auto name : inputs)
        names += (names.empty() ? "" : "|") + std::string (name);
    return names;
}
} // namespace controlWords
