#include "host/sim/ControlCommands.h"

#include <locale>
#include <sstream>
#include <vector>

#include "host/sim/SimulatedPlatform.h"

namespace sim
{
namespace
{
    /** The numbers after the command word; false if any word is not a number. */
    bool numbers (std::istringstream& words, std::vector<double>& values)
    {
        std::string word;

        while (words >> word)
        {
            std::istringstream number (word);
            number.imbue (std::locale::classic());
            double value = 0;

            if (! (number >> value) || ! number.eof())
                return false;

            values.push_back (value);
        }

        return true;
    }

    bool isWhole (double value)
    {
        return value == (double) (long long) value;
    }
} // namespace

bool ControlCommands::execute (SimulatedPlatform& simulator, const std::string& line)
{
    std::istringstream words (line);
    std::string command;

    if (! (words >> command))
        return false;

    std::vector<double> args;

    if (! numbers (words, args))
        return false;

    auto& audio = simulator.audioService();
    const auto count = args.size();

    if (count == 0 && command == "plug")
        simulator.plug();
    else if (count == 0 && command == "unplug")
        simulator.unplug();
    else if (count == 0 && command == "sleep")
        simulator.sleep();
    else if (count == 0 && command == "wake")
        simulator.wake();
    else if (count >= 1 && command == "accept-rates")
        audio.acceptRates (audio.ostrelDevice(), args);
    else if (count == 1 && command == "rate" && args[0] > 0)
        audio.hostSetRate (audio.ostrelDevice(), args[0]);
    else if (count == 2 && command == "volume" && (args[0] == 1 || args[0] == 2))
        audio.hostSetVolume (audio.ostrelDevice(), (int) args[0], (float) args[1]);
    else if (count == 1 && command == "mute" && (args[0] == 0 || args[0] == 1))
        audio.hostSetMute (audio.ostrelDevice(), args[0] == 1);
    else if (count == 3 && command == "status" && isWhole (args[0]) && isWhole (args[1]) && isWhole (args[2]))
        simulator.sendStatus ((int) args[0], (int) args[1], (int) args[2]);
    else if (count == 1 && command == "audio-delay" && args[0] >= 0 && isWhole (args[0]))
        simulator.setAudioDelayMs ((int) args[0]);
    else
        return false;

    return true;
}
} // namespace sim
