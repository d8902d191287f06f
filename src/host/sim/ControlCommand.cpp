/*
 * Turns one line of text into a ControlCommand, or into nothing if any part of it is wrong. The
 * first word picks the path: status and profile are matched against fixed words, while the other
 * commands share one list of finite numbers that is then checked for count and range. Nothing is
 * carried out here; ControlCommands::execute relies on these checks when it indexes and casts the
 * values.
 */
#include "host/sim/ControlCommand.h"

#include "settings/SettingWords.h"

#include <cmath>
#include <algorithm>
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
            // Keeps the point as the decimal mark whatever the global locale is, so "-12.5" always
            // reads the same.
            number.imbue (std::locale::classic());
            double value = 0;

            // The eof test refuses trailing text: "48000" is read to its end and passes, "48k"
            // leaves the "k" unread and fails.
            if (! (number >> value) || ! number.eof() || ! std::isfinite (value))
                return false;

            values.push_back (value);
        }

        return true;
    }

    /** The three words of a status; false unless there are exactly three, each one the command takes. */
    bool statusWords (std::istringstream& words, DeviceSettings& status)
    {
        std::string input, phantom, pair, more;

        // Reading a fourth word has to fail, otherwise the line has too many.
        if (! (words >> input >> phantom >> pair) || words >> more)
            return false;

        const auto inputSource = settingWords::inputOf (input);
        const auto phantomPower = settingWords::switchOf (phantom);
        const auto loopback = settingWords::loopbackOf (pair);

        if (! inputSource || ! phantomPower || ! loopback)
            return false;

        status = { *inputSource, *phantomPower, *loopback };
        return true;
    }

    bool isWholeWithin (double value, double low, double high)
    {
        // 12.5 fails because its floor is 12; a value that passes loses nothing when cast to int.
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

    if (command == "status")
    {
        ControlCommand parsed { Kind::status, {}, {} };
        return statusWords (words, parsed.status) ? std::optional (parsed) : std::nullopt;
    }

    if (command == "profile")
    {
        std::string word, more;

        if (! (words >> word) || words >> more)
            return std::nullopt;

        const auto profile = std::find (controlProfileWords.begin(), controlProfileWords.end(), word);

        if (profile == controlProfileWords.end())
            return std::nullopt;

        // The position in the array becomes the value: "pro" is the third word, so it gives 2.0.
        return ControlCommand { Kind::profile, { (double) (profile - controlProfileWords.begin()) } };
    }

    std::vector<double> args;

    // With no words left this succeeds and leaves args empty, which is what plug, unplug, sleep,
    // wake and mark need.
    if (! numbers (words, args))
        return std::nullopt;

    const auto count = args.size();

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
    // The limit applies to both signs, so "volume 1 -12.5" passes, and "volume 1.5 0" fails on the
    // element.
    if (count == 2 && command == "volume" && (args[0] == 1 || args[0] == 2) && std::abs (args[1]) <= loudestLevelDb)
        return ControlCommand { Kind::volume, args };
    if (count == 1 && command == "mute" && (args[0] == 0 || args[0] == 1))
        return ControlCommand { Kind::mute, args };
    if (count == 1 && command == "audio-delay" && isWholeWithin (args[0], 0, longestAudioDelayMs))
        return ControlCommand { Kind::audioDelay, args };

    return std::nullopt;
}
} // namespace sim
