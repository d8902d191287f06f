#pragma once

#include <string>

namespace sim
{
class SimulatedPlatform;

/** The simulator's control commands, one per line:
    plug | unplug | sleep | wake | accept-rates HZ... | rate HZ | volume ELEMENT DB | mute 0|1 |
    status INPUT PHANTOM LOOPBACK | audio-delay MS
    rate, volume, mute and accept-rates act on the interface's audio device as another program would. */
class ControlCommands
{
public:
    /** False, with nothing done, when the line does not parse. */
    static bool execute (SimulatedPlatform&, const std::string& line);
};
} // namespace sim
