#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sim
{
/** One line of the simulator's control language, checked but not yet carried out:
    plug | unplug | sleep | wake | mark | accept-rates HZ... | rate HZ | volume ELEMENT DB | mute 0|1 |
    status INPUT PHANTOM LOOPBACK | audio-delay MS | profile 0|1|2 */
struct ControlCommand
{
    enum class Kind
    {
        plug,
        unplug,
        sleep,
        wake,
        mark,
        acceptRates,
        rate,
        volume,
        mute,
        status,
        audioDelay,
        profile
    };

    Kind kind;
    /** The numbers after the command word, each within what the command takes: status bytes 0 to
        255, a delay of whole milliseconds up to a minute, finite rates, levels within
        a million dB. */
    std::vector<double> values;

    /** Nothing when the line is not one of the commands. */
    static std::optional<ControlCommand> parse (const std::string& line);
};
} // namespace sim
