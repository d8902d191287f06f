/*
 * Serves the panel's state as D-Bus properties and takes writes to some of them. State changes
 * arrive through the listener, are compared with the snapshot last told, and go out as one
 * PropertiesChanged signal naming just what differs. Reads are answered from that same snapshot,
 * not from the runtime. Writes pass a rate budget, are decoded by property and go to the controls,
 * which return an error or nothing. A write does not touch the snapshot itself; that moves when
 * the state reports a change.
 */
#include "service/ControlObject.h"

#include "bus/BusNames.h"
#include "runtime/PanelRuntime.h"

#include <juce_core/juce_core.h>

#include <cstring>
#include <vector>

namespace
{
// A burst as long as a quick drag, then thirty writes a second for as long as it lasts.
constexpr double writeBurst = 60.0;
constexpr double writesPerSecond = 30.0;
} // namespace

// C++17 has no designated initialisers, which sd-bus's vtable macros are made of; GCC and Clang take them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wmissing-braces"
const sd_bus_vtable* ControlObject::vtable()
{
    using namespace busName::property;
    // sd-bus refuses to emit PropertiesChanged for a property without a change flag, so a property
    // added here needs it too.
    constexpr auto changes = SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE;
    // The zero offsets make sd-bus pass the registered object pointer unchanged, which get and set
    // rely on when they cast self.
    static const sd_bus_vtable table[] = {
        SD_BUS_VTABLE_START (0),
        SD_BUS_PROPERTY (connected, "b", &ControlObject::get, 0, changes),
        SD_BUS_WRITABLE_PROPERTY (input, "s", &ControlObject::get, &ControlObject::set, 0, changes),
        SD_BUS_WRITABLE_PROPERTY (phantom, "b", &ControlObject::get, &ControlObject::set, 0, changes),
        SD_BUS_WRITABLE_PROPERTY (loopback, "s", &ControlObject::get, &ControlObject::set, 0, changes),
        SD_BUS_WRITABLE_PROPERTY (volume, "ad", &ControlObject::get, &ControlObject::set, 0, changes),
        SD_BUS_WRITABLE_PROPERTY (mute, "b", &ControlObject::get, &ControlObject::set, 0, changes),
        SD_BUS_WRITABLE_PROPERTY (sampleRate, "u", &ControlObject::get, &ControlObject::set, 0, changes),
        SD_BUS_PROPERTY (accessProblem, "s", &ControlObject::get, 0, changes),
        SD_BUS_PROPERTY (settingsProblem, "s", &ControlObject::get, 0, changes),
        SD_BUS_VTABLE_END,
    };
    return table;
}
#pragma GCC diagnostic pop

namespace
{
bool is (const char* property, const char* name)
{
    return std::strcmp (property, name) == 0;
}

double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}

/** The names of the properties whose values differ. */
std::vector<const char*> changedProperties (const ControlValues& before, const ControlValues& after)
{
    using namespace busName::property;
    // Holds the name pointers themselves, not copies, in the form the signal call takes.
    std::vector<const char*> changed;
    const auto note = [&changed] (bool differs, const char* name)
    {
        if (differs)
            changed.push_back (name);
    };
    note (before.connected != after.connected, connected);
    note (before.input != after.input, input);
    note (before.phantom != after.phantom, phantom);
    note (before.loopback != after.loopback, loopback);
    // Compared as a whole: moving one channel reports the full volume property.
    note (before.volume != after.volume, volume);
    note (before.mute != after.mute, mute);
    note (before.sampleRate != after.sampleRate, sampleRate);
    note (before.accessProblem != after.accessProblem, accessProblem);
    note (before.settingsProblem != after.settingsProblem, settingsProblem);
    return changed;
}
} // namespace

// The first snapshot is read through controls, so controls must be declared ahead of shown:
// members initialise in declaration order.
ControlObject::ControlObject (sd_bus* served, PanelRuntime& runtimeToServe, std::function<void()> onSent)
    : bus (served),
      runtime (runtimeToServe),
      controls (runtime),
      sent (std::move (onSent)),
      budget (writeBurst, writesPerSecond, nowMs),
      shown (controls.values())
{
    // If registration fails the slot stays empty; the object still follows the state but emits
    // nothing.
    sd_bus_slot* added = nullptr;
    if (sd_bus_add_object_vtable (bus, &added, busName::objectPath, busName::controlInterface, vtable(), this) >= 0)
        slot.reset (added);

    // Listening starts once the snapshot is filled, so the first change is compared with real
    // values.
    runtime.state().addListener (this);
}

ControlObject::~ControlObject()
{
    // The runtime must still exist here, so it has to outlive this object.
    runtime.state().removeListener (this);
}

void ControlObject::panelStateChanged (const PanelValues& values)
{
    // The snapshot is replaced before the signal is emitted because sd-bus calls get to fill in
    // the new values. In the other order the signal would carry the old ones.
    const auto now = PanelControls::valuesOf (values);
    auto changed = changedProperties (shown, now);
    shown = now;

    // A state change that leaves the served values equal sends nothing.
    if (changed.empty() || slot == nullptr)
        return;

    // sd-bus reads the names up to a null pointer, so the list must end with one.
    changed.push_back (nullptr);
    sd_bus_emit_properties_changed_strv (bus, busName::objectPath, busName::controlInterface, const_cast<char**> (changed.data()));

    // The signal may still be queued inside sd-bus, and this runs outside its own callbacks, so
    // the owner is told.
    if (sent)
        sent();
}

int ControlObject::get (sd_bus*, const char*, const char*, const char* property, sd_bus_message* reply, void* self, sd_bus_error*)
{
    using namespace busName::property;
    // What was last told, so that a reader never sees a value before its PropertiesChanged.
    const auto& v = static_cast<ControlObject*> (self)->shown;

    if (is (property, connected))
        return sd_bus_message_append (reply, "b", (int) v.connected);
    if (is (property, input))
        return sd_bus_message_append (reply, "s", v.input.c_str());
    if (is (property, phantom))
        return sd_bus_message_append (reply, "b", (int) v.phantom);
    if (is (property, loopback))
        return sd_bus_message_append (reply, "s", v.loopback.c_str());
    // The size is in bytes, 8 for each double. sizeof gives that only while volume holds its
    // elements inline; for a vector it would measure the vector object.
    if (is (property, volume))
        return sd_bus_message_append_array (reply, 'd', v.volume.data(), sizeof (v.volume));
    if (is (property, mute))
        return sd_bus_message_append (reply, "b", (int) v.mute);
    if (is (property, sampleRate))
        return sd_bus_message_append (reply, "u", v.sampleRate);
    if (is (property, accessProblem))
        return sd_bus_message_append (reply, "s", v.accessProblem.c_str());
    // The last property needs no test, since sd-bus asks only for names in the table. A property
    // added there without a branch above would be answered with this text.
    return sd_bus_message_append (reply, "s", v.settingsProblem.c_str());
}

int ControlObject::set (sd_bus*, const char*, const char*, const char* property, sd_bus_message* value, void* self, sd_bus_error* error)
{
    return static_cast<ControlObject*> (self)->write (property, value, error);
}

// Takes one unit of budget, decodes the value by property name and lets the controls decide. A
// negative result makes sd-bus answer the caller with an error.
int ControlObject::write (const char* property, sd_bus_message* value, sd_bus_error* error)
{
    using namespace busName::property;

    // Every write counts, a refused one too: a flood of bad writes is a flood.
    if (! budget.take())
        return sd_bus_error_setf (error, busName::error::tooManyWrites, "Too many writes: the panel takes %d a second.", (int) writesPerSecond);

    // sd-bus has checked the value's type against the property's before this is called.
    PanelControls::Outcome outcome;
    int read = 0;
    const char* text = nullptr;
    // sd-bus stores a "b" value as an int, so reading into a bool would write past it.
    int flag = 0;
    std::uint32_t hertz = 0;
    const void* data = nullptr;
    std::size_t size = 0;

    // Each condition tests the name before reading, so the value is consumed once. When a read
    // fails, its branch is skipped and no later name matches, which leaves read negative for the
    // check below.
    if (is (property, input) && (read = sd_bus_message_read (value, "s", &text)) >= 0)
        outcome = controls.setInput (text);
    else if (is (property, loopback) && (read = sd_bus_message_read (value, "s", &text)) >= 0)
        outcome = controls.setLoopback (text);
    else if (is (property, phantom) && (read = sd_bus_message_read (value, "b", &flag)) >= 0)
        outcome = controls.setPhantom (flag != 0);
    else if (is (property, mute) && (read = sd_bus_message_read (value, "b", &flag)) >= 0)
        outcome = controls.setMute (flag != 0);
    else if (is (property, sampleRate) && (read = sd_bus_message_read (value, "u", &hertz)) >= 0)
        outcome = controls.setSampleRate (hertz);
    else if (is (property, volume) && (read = sd_bus_message_read_array (value, 'd', &data, &size)) >= 0)
    {
        // The array length comes in bytes: 16 bytes make 2 volumes. The type "ad" fixes no count,
        // so an array of another length, even an empty one, is passed on to setVolume.
        const auto* first = static_cast<const double*> (data);
        outcome = controls.setVolume ({ first, first + size / sizeof (double) });
    }

    if (read < 0)
        return read;
    // An outcome is present only when the controls refused the write. sd-bus copies the message,
    // so it may go with the outcome.
    if (outcome)
        return sd_bus_error_set (error, outcome->error, outcome->message.c_str());
    return 1;
}
