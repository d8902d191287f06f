#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "settings/DeviceSettings.h"

/** What the control interface shows of the panel, in the words it uses on the bus and the command
    line: the input as "line", "mic", "hi-z" or "mic-hi-z" ("" while the panel shows none), the loopback
    as "virtual", "hardware" or "none". */
struct ControlValues
{
    bool connected = false;
    std::string input;
    bool phantom = false;
    std::string loopback = "none";
    /** Left and right, in dB. */
    std::array<double, 2> volume { 0.0, 0.0 };
    bool mute = false;
    /** In Hz; 0 while there is none. */
    std::uint32_t sampleRate = 0;
    std::string accessProblem;
    std::string settingsProblem;

    bool operator== (const ControlValues&) const;
};
