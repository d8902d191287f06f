#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bus/ControlValues.h"

class PanelRuntime;
struct PanelValues;

/** The control interface's writes as the panel's own gestures: each either refuses, with the named
    error and why, changing nothing, or does what the matching click, fader move or menu choice does
    (the same rules, reports, timers, saving and host writes). The one place the bus reaches into the
    runtime. Message thread only. */
class PanelControls
{
public:
    struct Refusal
    {
        const char* error;
        std::string message;
    };
    using Outcome = std::optional<Refusal>;

    explicit PanelControls (PanelRuntime&);

    /** What the panel shows, in the interface's words. */
    ControlValues values() const;
    static ControlValues valuesOf (const PanelValues&);

    /** A click on the input's button, as on a button already on (the report goes again). */
    Outcome setInput (std::string_view name);
    /** A click on +48V when it is not as asked; nothing when it is. */
    Outcome setPhantom (bool on);
    /** A click on the pair in the loopback dialog: nothing when it is chosen already. */
    Outcome setLoopback (std::string_view name);
    /** Left and right: each fader that moves, moved to its step nearest the value. */
    Outcome setVolume (const std::vector<double>& decibels);
    /** A click on MUTE when it is not as asked. */
    Outcome setMute (bool muted);
    /** The rate chosen in the menu. */
    Outcome setSampleRate (std::uint32_t hertz);

private:
    Outcome needsInputs() const;
    Outcome needsOutput() const;

    PanelRuntime& runtime;
};
