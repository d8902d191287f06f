#include "host/sim/ControlCommand.h"

#include <cmath>
#include <locale>
#include <sstream>

namespace sim
{
namespace
{
    /** The numbers after the command word; false if any word is not a finite number. */
    bool numbers (std::istringstream& words, std::vector<double>& values)
    {
        std::string word;

        while (words >> word)
        {
            std::istringstream number (word);
            number.imbue (std::locale::classic());
            double value = 0;

            if (! (number >> value) || ! number.eof() || ! std::isfinite (value))
                return false;

            values.push_back (value);
        }

        return true;
    }

    bool isWholeWithin (double value, double low, double high)
    {
        return value >= low && value <= high && value == std::floor (value);
    }

    constexpr double longestAudioDelayMs = 60000.0;
    /** Far beyond any fader, well within a float. */
    constexpr double loudestLevelDb = 1.0e6;
} // namespace

std::optional<ControlCommand> ControlCommand::parse (const std::string& line)
{
    std::istringstream words (line);
    words.imbue (std::locale::classic());
    std::string command;

    if (! (words >> command))
        return std::nullopt;

    std::vector<double> args;

    if (! numbers (words, args))
        return std::nullopt;

    const auto count = args.size();
    const auto byte = [] (double v) { return isWholeWithin (v, 0, 255); };

    if (count == 0 && command == "plug")
        return ControlCommand { Kind::plug, args };
    if (count == 0 && command == "unplug")
        return ControlCommand { Kind::unplug, args };
    if (count == 0 && command == "sleep")
        return ControlCommand { Kind::sleep, args };
    if (count == 0 && command == "wake")
        return ControlCommand { Kind::wake, args };
    if (count == 0 && command == "mark")
        return ControlCommand { Kind::mark, args };
    if (count >= 1 && command == "accept-rates")
        return ControlCommand { Kind::acceptRates, args };
    if (count == 1 && command == "rate" && args[0] > 0)
        return ControlCommand { Kind::rate, args };
    if (count == 2 && command == "volume" && (args[0] == 1 || args[0] == 2) && std::abs (args[1]) <= loudestLevelDb)
        return ControlCommand { Kind::volume, args };
    if (count == 1 && command == "mute" && (args[0] == 0 || args[0] == 1))
        return ControlCommand { Kind::mute, args };
    if (count == 3 && command == "status" && byte (args[0]) && byte (args[1]) && byte (args[2]))
        return ControlCommand { Kind::status, args };
    if (count == 1 && command == "audio-delay" && isWholeWithin (args[0], 0, longestAudioDelayMs))
        return ControlCommand { Kind::audioDelay, args };
    if (count == 1 && command == "profile" && isWholeWithin (args[0], 0, 2))
        return ControlCommand { Kind::profile, args };

    return std::nullopt;
}
} // namespace sim
