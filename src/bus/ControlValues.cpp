#include "bus/ControlValues.h"

#include <algorithm>

namespace
{
/** In the order of the inputs' codes. */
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
std::optional<InputSource> inputOf (std::string_view name)
{
    const auto found = std::find (inputs.begin(), inputs.end(), name);
    if (found == inputs.end())
        return std::nullopt;
    return inputSourceOfCode ((int) (found - inputs.begin()));
}

std::string_view nameOf (InputSource input)
{
    return inputs[(std::size_t) codeOf (input)];
}

std::optional<Loopback> loopbackOf (std::string_view name)
{
    if (name == "virtual")
        return Loopback::virtualPair;
    if (name == "hardware")
        return Loopback::hardwarePair;
    return std::nullopt;
}

std::string_view nameOf (Loopback loopback)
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

std::string inputNames()
{
    std::string names;
    for (const auto name : inputs)
        names += (names.empty() ? "" : "|") + std::string (name);
    return names;
}
} // namespace controlWords
