#pragma once

#include <string>

namespace sim
{
class SimulatedPlatform;

/** Carries out the simulator's control commands (ControlCommand has the language). rate, volume,
    mute and accept-rates act on the interface's audio device as another program would. */
class ControlCommands
{
public:
    /** False, with nothing done, when the line does not parse. */
    static bool execute (SimulatedPlatform&, const std::string& line);
};
} // namespace sim
