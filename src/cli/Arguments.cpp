/*
 * Turns the argument list into one Invocation, without printing or touching the bus. An empty list
 * keeps the default, a plain start; a single argument is first tried as a word that stands alone,
 * and what is left goes through one loop that gathers requests. Each value is checked by takeValue
 * before its request is kept, and an error returns a fresh Invocation without requests, so a bad
 * argument at the end also stops the earlier ones from being sent.
 */
#include "cli/Arguments.h"

#include "settings/SettingWords.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <strings.h>

namespace
{
bool equalsIgnoringCase (const std::string& text, const char* word)
{
    return strcasecmp (text.c_str(), word) == 0;
}

// Gives nullopt rather than StartWord::none for other text. parseArguments uses it twice: to
// accept a lone word, and to tell a misplaced one from an unknown argument.
std::optional<StartWord> startWord (const std::string& argument)
{
    if (equalsIgnoringCase (argument, "/shutdown"))
        return StartWord::shutdown;
    if (equalsIgnoringCase (argument, "/default") || equalsIgnoringCase (argument, "/defaults"))
        return StartWord::defaults;
    if (equalsIgnoringCase (argument, "/init"))
        return StartWord::init;
    return std::nullopt;
}

// Takes text only when strtod uses up all of it: "-12" gives -12, while "-12dB" leaves "dB" behind
// and is refused. The level's range is not checked here.
std::optional<double> decibels (const std::string& text)
{
    // strtod skips leading white space and reads empty text as 0 without an error, so both are
    // turned away first.
    if (text.empty() || std::isspace ((unsigned char) text.front()))
        return std::nullopt;
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an older value would
    // spoil the test below.
    errno = 0;
    const double value = std::strtod (text.c_str(), &end);
    if (errno != 0 || *end != '\0' || ! std::isfinite (value))
        return std::nullopt;
    return value;
}

std::optional<std::uint32_t> hertz (const std::string& text)
{
    // Nine digits at most keep the number at 999999999 or below, inside 32 bits, so the cast
    // cannot cut it. Signs, spaces and points fail the digit test: "44100" passes, "44.1" does
    // not.
    if (text.empty() || text.size() > 9 || text.find_first_not_of ("0123456789") != std::string::npos)
        return std::nullopt;
    return (std::uint32_t) std::strtoul (text.c_str(), nullptr, 10);
}

Invocation bad (std::string problem)
{
    Invocation invocation;
    invocation.kind = Invocation::Kind::badUsage;
    invocation.problem = std::move (problem);
    return invocation;
}

/** A verb that changes something in the running panel, and what it takes, for the usage error. */
struct Verb
{
    const char* name;
    ControlRequest::What what;
    std::string takes;
};

const Verb* verbNamed (const std::string& name)
{
    using What = ControlRequest::What;
    // Static, so the pointer returned stays valid after the call. These names are matched with
    // their case, unlike the start words.
    static const Verb verbs[] = {
        { "--input", What::input, settingWords::inputNames() },
        { "--loopback", What::loopback, "virtual|hardware" },
        { "--phantom", What::phantom, "on|off" },
        { "--mute", What::mute, "on|off|toggle" },
        { "--volume", What::volume, "a level in dB, or two as LEFT,RIGHT (e.g. -12 or -12,-6)" },
        { "--rate", What::rate, "a rate in Hz (e.g. 48000)" },
    };
    for (const auto& verb : verbs)
        if (name == verb.name)
            return &verb;
    return nullptr;
}

/** Fills in the request's value; false for a value its verb does not take. */
bool takeValue (ControlRequest& made, const std::string& value)
{
    using What = ControlRequest::What;

    switch (made.what)
    {
        case What::input:
        case What::loopback:
            made.name = value;
            return made.what == What::input ? settingWords::inputOf (value).has_value() : settingWords::loopbackOf (value).has_value();
        case What::phantom:
        case What::mute:
        {
            const auto on = settingWords::switchOf (value);
            made.on = on.value_or (false);
            made.toggle = made.what == What::mute && value == "toggle";
            return on || made.toggle;
        }
        case What::volume:
        {
            const auto comma = value.find (',');
            const auto left = decibels (value.substr (0, comma));
            // One level serves both sides: "-12" gives {-12, -12} and "-12,-6" gives {-12, -6}. An
            // empty side, as in "-12,", is refused by decibels.
            const auto right = comma == std::string::npos ? left : decibels (value.substr (comma + 1));
            // The list gets two entries or none; PanelClient::apply reads both by index.
            if (left && right)
                made.decibels = { *left, *right };
            return left && right;
        }
        case What::rate:
        {
            const auto rate = hertz (value);
            made.hertz = rate.value_or (0);
            return rate.has_value();
        }
    }
    return false;
}
} // namespace

Invocation parseArguments (const std::vector<std::string>& arguments)
{
    Invocation invocation;

    if (arguments.empty())
        return invocation;

    if (arguments.size() == 1)
    {
        const auto& only = arguments.front();
        if (const auto word = startWord (only))
        {
            invocation.word = *word;
            return invocation;
        }
        if (only == "--help" || only == "-h")
            invocation.kind = Invocation::Kind::help;
        else if (only == "--version")
            invocation.kind = Invocation::Kind::version;
        else if (only == "--background")
            invocation.kind = Invocation::Kind::background;
        else if (only == "--watch")
            invocation.kind = Invocation::Kind::watch;
        if (invocation.kind != Invocation::Kind::start)
            return invocation;
    }

    bool status = false;
    for (std::size_t i = 0; i < arguments.size(); ++i)
    {
        auto name = arguments[i];
        std::optional<std::string> value;

        // Only an argument that begins with -- is split, at its first =: "--volume=-12,-6" becomes
        // "--volume" and "-12,-6".
        if (const auto equals = name.find ('='); name.rfind ("--", 0) == 0 && equals != std::string::npos)
        {
            value = name.substr (equals + 1);
            name = name.substr (0, equals);
        }

        if (name == "--status" && ! value)
        {
            status = true;
            continue;
        }
        if (name == "--json" && ! value)
        {
            invocation.json = true;
            continue;
        }
        const auto* verb = verbNamed (name);
        if (verb == nullptr)
        {
            if (startWord (name) || name == "--help" || name == "--version" || name == "--background" || name == "--watch")
                return bad ("'" + name + "' stands alone");
            return bad ("unknown argument '" + arguments[i] + "'");
        }

        if (! value)
        {
            if (i + 1 == arguments.size())
                return bad (name + " needs a value");
            // The next argument is the value whatever it looks like, which lets "-12" follow
            // --volume. "--mute --status" is therefore refused as a bad value for --mute.
            value = arguments[++i];
        }

        ControlRequest made { verb->what, {}, false, false, {}, 0 };
        if (! takeValue (made, *value))
            return bad (name + " takes " + verb->takes + ", not '" + *value + "'");
        for (const auto& earlier : invocation.requests)
            if (earlier.what == made.what)
                return bad (name + " is given twice");
        invocation.requests.push_back (made);
    }

    // Checked after the loop because --status may come before or after the arguments it clashes
    // with or belongs to.
    if (status && ! invocation.requests.empty())
        return bad ("--status does not go with a change; run it after");
    if (invocation.json && ! status)
        return bad ("--json goes with --status (--watch always prints JSON)");

    // What got this far was --status, --json or a request, and --json without --status is refused
    // above, so control has at least one request.
    invocation.kind = status ? Invocation::Kind::status : Invocation::Kind::control;
    return invocation;
}

std::string usageText()
{
    // The input names come from settingWords, as in the verb table; the rest is written out, so a
    // changed verb or value has to be changed in both places.
    return "Usage: ostrel [/default | /defaults | /init | /shutdown | --background]\n"
           "       ostrel [--input " + settingWords::inputNames() + "] [--phantom on|off] [--mute on|off|toggle]\n"
           "              [--volume DB[,DB]] [--rate HZ] [--loopback virtual|hardware]\n"
           "       ostrel --status [--json] | --watch | --help | --version\n"
           "\n"
           "With no arguments, starts the Ostrel control panel, or brings the running one to the front.\n"
           "  /default, /defaults  start with the factory defaults and the default window placement\n"
           "  /init                the same, then quit\n"
           "  /shutdown            quit the running panel\n"
           "  --background         run the panel without its window (a later start shows it)\n"
           "\n"
           "These talk to the running panel, as its controls do:\n"
           "  --input NAME         choose the input\n"
           "  --phantom on|off     +48V (with the MIC or MIC/HI-Z input only)\n"
           "  --mute on|off|toggle mute the output\n"
           "  --volume DB[,DB]     output level in dB, -45 to 0 in 3 dB steps: both, or LEFT,RIGHT\n"
           "  --rate HZ            sample rate: 44100, 48000, 88200, 96000, 176400 or 192000\n"
           "  --loopback PAIR      the playback pair recorded on inputs 3 and 4\n"
           "  --status [--json]    print what the panel shows\n"
           "  --watch              print it as a JSON line now and at every change\n"
           "\n"
           "Exit codes: 0 done, 1 refused by the panel (the reason on standard error), 2 bad usage,\n"
           "3 no panel running.\n";
}
