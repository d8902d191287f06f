#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/DeviceSettings.h"

namespace sim
{
/** The card's profiles in the control language, indexed as the simulated card numbers them. */
inline constexpr std::array<std::string_view, 3> controlProfileWords { "off", "duplex", "pro" };

/** One line of the simulator's control language, checked but not yet carried out:
    plug | unplug | sleep | wake | mark | accept-rates HZ... | rate HZ | volume ELEMENT DB | mute 0|1 |
    status INPUT PHANTOM LOOPBACK | audio-delay MS | profile off|duplex|pro
    where a status is said in the panel's words: INPUT line, mic, hi-z or mic-hi-z; PHANTOM on or off;
    LOOPBACK virtual or hardware (the pair the device reports). */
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
    /** The numbers after the command word, each within what the command takes: a delay of whole
        milliseconds up to a minute, finite rates, levels within a million dB; for a profile, its index
        (0 off, 1 duplex, 2 pro). */
    std::vector<double> values;
    /** The settings a status command has the device report. */
    DeviceSettings status {};

    /** Nothing when the line is not one of the commands. */
    static std::optional<ControlCommand> parse (const std::string& line);
};
} // namespace sim
