/*
 * Parses a control line and passes it on as one call to the simulator or its audio service. The
 * values were checked by ControlCommand::parse, so the switch indexes and casts them without
 * testing again.
 */
#include "host/sim/ControlCommands.h"

#include "host/sim/ControlCommand.h"
#include "host/sim/SimulatedPlatform.h"

namespace sim
{
bool ControlCommands::execute (SimulatedPlatform& simulator, const std::string& line)
{
    const auto command = ControlCommand::parse (line);

    if (! command)
        return false;

    auto& audio = simulator.audioService();
    const auto& args = command->values;

    switch (command->kind)
    {
        case ControlCommand::Kind::plug: simulator.plug(); break;
        case ControlCommand::Kind::unplug: simulator.unplug(); break;
        case ControlCommand::Kind::sleep: simulator.sleep(); break;
        case ControlCommand::Kind::wake: simulator.wake(); break;
        case ControlCommand::Kind::mark: simulator.mark(); break;
        case ControlCommand::Kind::acceptRates: audio.acceptRates (audio.ostrelDevice(), args); break;
        case ControlCommand::Kind::rate: audio.hostSetRate (audio.ostrelDevice(), args[0]); break;
        // The element is exactly 1 or 2 and the level is bounded, so both casts are in range:
        // "volume 2 -6.5" passes on 2 and -6.5f.
        case ControlCommand::Kind::volume: audio.hostSetVolume (audio.ostrelDevice(), (int) args[0], (float) args[1]); break;
        case ControlCommand::Kind::mute: audio.hostSetMute (audio.ostrelDevice(), args[0] == 1); break;
        case ControlCommand::Kind::status: simulator.sendStatus (command->status); break;
        case ControlCommand::Kind::audioDelay: simulator.setAudioDelayMs ((int) args[0]); break;
        case ControlCommand::Kind::profile: audio.hostSetProfile ((int) args[0]); break;
    }

    // Says that the line parsed and its call was made; it carries no result from that call.
    return true;
}
} // namespace sim
