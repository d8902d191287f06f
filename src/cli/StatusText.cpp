/*
 * Writes one set of panel values in two forms. The plain one leaves out a problem line when there
 * is no problem; the JSON one has the same nine keys each time, with null for an empty input or
 * problem and for a rate of 0, so a reader can count on them.
 */
#include "cli/StatusText.h"

#include "settings/SettingWords.h"

#include <cstdio>

namespace
{
std::string number (double value)
{
    // Six significant digits without trailing zeros: -12.0 comes out as "-12" and -4.5 as "-4.5".
    char text[32];
    std::snprintf (text, sizeof (text), "%.6g", value);
    return text;
}

std::string quoted (const std::string& text)
{
    std::string out = "\"";
    for (const char c : text)
    {
        if (c == '"' || c == '\\')
            out += '\\', out += c;
        else if ((unsigned char) c < 0x20)
        {
            // Room for the six characters and the closing zero.
            char escaped[8];
            std::snprintf (escaped, sizeof (escaped), "\\u%04x", (unsigned) (unsigned char) c);
            out += escaped;
        }
        else
            out += c;
    }
    return out + "\"";
}
} // namespace

namespace statusText
{
std::string plain (const ControlValues& v)
{
    std::string text;
    text += std::string ("connected: ") + (v.connected ? "yes" : "no") + "\n";
    text += "input: " + (v.input.empty() ? std::string ("none") : v.input) + "\n";
    text += "phantom: " + std::string (settingWords::nameOfSwitch (v.phantom)) + "\n";
    text += "loopback: " + v.loopback + "\n";
    text += "volume: " + number (v.volume[0]) + " dB, " + number (v.volume[1]) + " dB\n";
    text += "mute: " + std::string (settingWords::nameOfSwitch (v.mute)) + "\n";
    text += "rate: " + (v.sampleRate != 0 ? std::to_string (v.sampleRate) + " Hz" : std::string ("none")) + "\n";
    if (! v.accessProblem.empty())
        text += "access problem: " + v.accessProblem + "\n";
    if (! v.settingsProblem.empty())
        text += "settings problem: " + v.settingsProblem + "\n";
    return text;
}

std::string json (const ControlValues& v)
{
    return std::string ("{\"connected\":") + (v.connected ? "true" : "false")
         + ",\"input\":" + (v.input.empty() ? std::string ("null") : quoted (v.input))
         + ",\"phantom\":" + (v.phantom ? "true" : "false")
         + ",\"loopback\":" + quoted (v.loopback)
         + ",\"volume\":[" + number (v.volume[0]) + "," + number (v.volume[1]) + "]"
         + ",\"mute\":" + (v.mute ? "true" : "false")
         + ",\"rate\":" + (v.sampleRate != 0 ? std::to_string (v.sampleRate) : std::string ("null"))
         + ",\"access_problem\":" + (v.accessProblem.empty() ? std::string ("null") : quoted (v.accessProblem))
         + ",\"settings_problem\":" + (v.settingsProblem.empty() ? std::string ("null") : quoted (v.settingsProblem)) + "}";
}
} // namespace statusText
