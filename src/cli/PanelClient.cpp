/*
 * Talks to the running panel by blocking D-Bus calls and, in watch, by signals. Calls on the panel
 * go through call, which answers at once when there is no bus and otherwise hands sd-bus's result
 * to outcomeOf. Property dictionaries, from a GetAll reply or a change signal, go through
 * readProperties, which overwrites only the values it finds; watch relies on that to keep a full
 * set from signals that carry just the changes.
 */
#include "cli/PanelClient.h"

#include "bus/BusNames.h"
#include "bus/SessionBus.h"

#include <cerrno>
#include <cstring>

namespace
{
constexpr const char* propertiesInterface = "org.freedesktop.DBus.Properties";

// The text read points into the message, so it is copied out before the message goes. A result of
// 0 or below leaves the value as it was.
int readString (sd_bus_message* message, std::string& into)
{
    const char* text = nullptr;
    const int read = sd_bus_message_read (message, "v", "s", &text);
    if (read > 0)
        into = text;
    return read;
}

int readFlag (sd_bus_message* message, bool& into)
{
    // sd-bus stores a D-Bus boolean as an int, so the address of a bool would not do.
    int flag = 0;
    const int read = sd_bus_message_read (message, "v", "b", &flag);
    if (read > 0)
        into = flag != 0;
    return read;
}

/** One property of a dictionary entry, read into the values; one the command line does not know is skipped. */
int readProperty (sd_bus_message* message, ControlValues& values)
{
    using namespace busName::property;
    const char* name = nullptr;
    if (const int read = sd_bus_message_read (message, "s", &name); read < 0)
        return read;

    const auto is = [name] (const char* property) { return std::strcmp (name, property) == 0; };

    if (is (connected))
        return readFlag (message, values.connected);
    if (is (input))
        return readString (message, values.input);
    if (is (phantom))
        return readFlag (message, values.phantom);
    if (is (loopback))
        return readString (message, values.loopback);
    if (is (mute))
        return readFlag (message, values.mute);
    if (is (accessProblem))
        return readString (message, values.accessProblem);
    if (is (settingsProblem))
        return readString (message, values.settingsProblem);
    if (is (sampleRate))
        return sd_bus_message_read (message, "v", "u", &values.sampleRate);
    if (is (volume))
        return sd_bus_message_read (message, "v", "ad", 2, &values.volume[0], &values.volume[1]);
    // The value has to be consumed even when unwanted: sd-bus refuses to leave a dictionary entry
    // that has unread parts.
    return sd_bus_message_skip (message, "v");
}

/** An a{sv} of properties, read into the values. */
int readProperties (sd_bus_message* message, ControlValues& values)
{
    // Entering an entry gives a positive result while there is one and 0 at the array's end, which
    // ends the loop without an error. After a failure the code is returned at once, and values
    // read before it stay changed.
    int result = sd_bus_message_enter_container (message, 'a', "{sv}");
    while (result >= 0 && (result = sd_bus_message_enter_container (message, 'e', "sv")) > 0)
    {
        result = readProperty (message, values);
        if (result >= 0)
            result = sd_bus_message_exit_container (message);
    }
    return result < 0 ? result : sd_bus_message_exit_container (message);
}
} // namespace

PanelClient::PanelClient() : bus (sessionBus::connect (busProblem)) {}

PanelClient::Outcome PanelClient::outcomeOf (int result, const sdbus::Error& error) const
{
    if (result >= 0)
        return {};
    // sd-bus tells its own timeout by the code alone, the daemon a peer that left by the error's name.
    const bool unanswered = result == -ETIMEDOUT || error.is (SD_BUS_ERROR_NO_REPLY);
    const bool noOwner = error.is (SD_BUS_ERROR_SERVICE_UNKNOWN) || error.is (SD_BUS_ERROR_NAME_HAS_NO_OWNER);
    // panelRuns costs another round trip, so it is asked only about an unanswered call: a timeout
    // gives refused while the name is still owned and noPanel once it is not.
    if (noOwner || (unanswered && ! panelRuns()))
        return { Outcome::Kind::noPanel, "no Ostrel panel is running on this session bus" };
    if (unanswered)
        return { Outcome::Kind::refused, "the running panel does not answer" };
    if (sd_bus_error_is_set (&error.value))
        return { Outcome::Kind::refused, error.value.message != nullptr ? error.value.message : error.value.name };
    return { Outcome::Kind::refused, std::string ("the session bus failed: ") + std::strerror (-result) };
}

bool PanelClient::panelRuns() const
{
    // A call unanswered either waited on a panel that hangs or on one that left before it answered.
    sdbus::Error error;
    sd_bus_message* reply = nullptr;
    int owned = 0;
    // Asks the bus daemon, which can answer even when the panel hangs. If this call fails too, the
    // answer is false.
    const int result = sd_bus_call_method (bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                           "NameHasOwner", error.get(), &reply, "s", busName::appId);
    const sdbus::Message held (reply);
    return result >= 0 && sd_bus_message_read (reply, "b", &owned) > 0 && owned != 0;
}

// The arguments end up in a C variadic call, where nothing converts them to fit types: "b" needs
// an int, "u" a 32-bit unsigned, "d" a double, and an array its length first.
template <typename... Arguments>
PanelClient::Outcome PanelClient::call (const char* interface, const char* method, sd_bus_message** reply, const char* types,
                                        Arguments... arguments)
{
    if (bus == nullptr)
        return { Outcome::Kind::noPanel, busProblem };

    sdbus::Error error;
    const int result = sd_bus_call_method (bus.get(), busName::appId, busName::objectPath, interface, method, error.get(), reply, types,
                                           arguments...);
    return outcomeOf (result, error);
}

// The v in "ssv" takes the variant's own type next and then its contents, so a volume of -12 and
// -6 travels as "ad", 2, -12.0, -6.0.
template <typename... Value>
PanelClient::Outcome PanelClient::set (const char* property, const char* type, Value... value)
{
    return call (propertiesInterface, "Set", nullptr, "ssv", busName::controlInterface, property, type, value...);
}

PanelClient::Outcome PanelClient::read (ControlValues& values)
{
    sd_bus_message* reply = nullptr;
    const auto outcome = call (propertiesInterface, "GetAll", &reply, "s", busName::controlInterface);
    const sdbus::Message held (reply);
    if (const int result = outcome.isDone() ? readProperties (reply, values) : 0; result < 0)
        return outcomeOf (result, {});
    return outcome;
}

PanelClient::Outcome PanelClient::apply (const ControlRequest& request)
{
    using What = ControlRequest::What;
    using namespace busName::property;

    switch (request.what)
    {
        case What::input:
            return set (input, "s", request.name.c_str());
        case What::loopback:
            return set (loopback, "s", request.name.c_str());
        case What::phantom:
            return set (phantom, "b", (int) request.on);
        case What::rate:
            return set (sampleRate, "u", request.hertz);
        case What::volume:
            return set (volume, "ad", 2, request.decibels[0], request.decibels[1]);
        case What::mute:
            break;
    }

    // The property is set to a state, so a toggle reads the present one and writes its opposite:
    // muted now means 0 is sent. If the read fails, nothing is written.
    bool muted = request.on;
    if (request.toggle)
    {
        ControlValues now;
        if (auto outcome = read (now); ! outcome.isDone())
            return outcome;
        muted = ! now.mute;
    }
    return set (mute, "b", (int) muted);
}

PanelClient::Outcome PanelClient::activate()
{
    return call (busName::applicationInterface, "Activate", nullptr, "a{sv}", 0);
}

PanelClient::Outcome PanelClient::act (const char* action)
{
    // Both zeros are array lengths: no parameters and an empty dictionary.
    return call (busName::applicationInterface, "ActivateAction", nullptr, "sava{sv}", action, 0, 0);
}

PanelClient::Outcome PanelClient::watch (const std::function<void (const ControlValues&)>& tell)
{
    if (bus == nullptr)
        return { Outcome::Kind::noPanel, busProblem };

    // Shared with both handlers by address. It is declared before the slots and so outlives them;
    // the other order would leave the handlers with a dead pointer.
    struct Watching
    {
        const std::function<void (const ControlValues&)>& tell;
        ControlValues values;
        bool panelGone = false;
        int failure = 0;
    } watching { tell, {} };

    const auto onChange = [] (sd_bus_message* message, void* context, sd_bus_error*) -> int
    {
        auto& w = *static_cast<Watching*> (context);
        const char* changedInterface = nullptr;
        if (sd_bus_message_read (message, "s", &changedInterface) < 0 || std::strcmp (changedInterface, busName::controlInterface) != 0)
            return 0;
        // A signal that carries only mute leaves the other values as they were, so tell still gets
        // the full set. A failure is noted here and ends the loop below.
        if (const int read = readProperties (message, w.values); read < 0)
            w.failure = read;
        else
            w.tell (w.values);
        return 0;
    };
    const auto onOwner = [] (sd_bus_message* message, void* context, sd_bus_error*) -> int
    {
        const char *name = nullptr, *before = nullptr, *after = nullptr;
        // The last string is the new owner; it is empty when the name was given up and nobody took
        // it over.
        if (sd_bus_message_read (message, "sss", &name, &before, &after) >= 0 && after != nullptr && after[0] == '\0')
            static_cast<Watching*> (context)->panelGone = true;
        return 0;
    };

    // Matched by object path rather than sender: sd-bus compares a signal's sender with a match's by
    // unique name, which a well-known name is not.
    const std::string changes = std::string ("type='signal',interface='") + propertiesInterface + "',member='PropertiesChanged',path='"
                              + busName::objectPath + "',arg0='" + busName::controlInterface + "'";
    const std::string owner = std::string ("type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
                                           "member='NameOwnerChanged',arg0='")
                            + busName::appId + "'";
    sd_bus_slot *changeSlot = nullptr, *ownerSlot = nullptr;
    sdbus::Error error;
    int result = sd_bus_add_match (bus.get(), &changeSlot, changes.c_str(), onChange, &watching);
    const sdbus::Slot heldChange (changeSlot);
    if (result >= 0)
        result = sd_bus_add_match (bus.get(), &ownerSlot, owner.c_str(), onOwner, &watching);
    const sdbus::Slot heldOwner (ownerSlot);
    if (result < 0)
        return outcomeOf (result, error);

    // Read after the matches are in place, so that no change between the two is missed.
    if (auto first = read (watching.values); ! first.isDone())
        return first;
    // Signals that came in during the read wait in sd-bus's queue, so the loop may repeat values
    // already told here.
    tell (watching.values);

    while (! watching.panelGone && watching.failure == 0)
    {
        result = sd_bus_process (bus.get(), nullptr);
        if (result < 0)
            return outcomeOf (result, error);
        // sd_bus_process returns above 0 after making progress and 0 when idle, so waiting starts
        // only once nothing is left to handle. UINT64_MAX means no time limit, and a wait cut
        // short by a signal (-EINTR) just goes round again.
        if (result == 0 && (result = sd_bus_wait (bus.get(), UINT64_MAX)) < 0 && result != -EINTR)
            return outcomeOf (result, error);
    }

    if (watching.failure != 0)
        return outcomeOf (watching.failure, error);
    return { Outcome::Kind::noPanel, "the Ostrel panel quit" };
}
