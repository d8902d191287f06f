#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <functional>
#include <optional>

#include "settings/DeviceSettings.h"

/** What the panel shows: the selection, the output, the rate, whether the interface's controls are
    live, and the notes. The controller changes it; its listeners only show it. */
struct PanelValues
{
    /** The input the buttons show; none between an arrival and its restore. */
    std::optional<InputSource> input = InputSource::line;
    bool phantomPower = false;
    Loopback loopback = Loopback::none;
    /** Left and right in dB, on the faders' scale and step. */
    std::array<double, 2> volumes { 0.0, 0.0 };
    bool muted = false;
    /** The host's rate in Hz; nothing shows without one. */
    std::optional<double> sampleRate;
    /** The output controls are live: from the restore after an arrival until the removal. */
    bool connected = false;
    /** From the start and each arrival until the restore: the selection shown is not the user's, so
        it must not be saved. */
    bool awaitingRestore = true;
    /** The settings the device reported last, shown only a while later. */
    DeviceSettings reported;
    /** The interface is there but this user may not open it. */
    bool accessRefused = false;
    /** The interface is there but its card's active profile makes no input and output together: the
        profile a click on the note switches to, and the active one ("" while the card names none).
        The first is empty while there is nothing to switch. */
    juce::String offeredCardProfile, activeCardProfile;
    /** Why the settings cannot be saved; empty when they can. */
    juce::String settingsProblem;

    /** The input and +48V buttons show only once the controls are live and restored. */
    bool inputsShown() const { return connected && ! awaitingRestore; }
    /** +48V can only be on with a microphone input. */
    bool phantomAllowed() const { return input && takesPhantomPower (*input); }
    /** What a report and the settings file carry: LINE while no input is shown. */
    DeviceSettings selection() const { return { input.value_or (InputSource::line), phantomPower, loopback }; }
};

/** Holds the panel's values and tells every listener after each change: the view and whatever else
    shows the panel's state. Message thread only. */
class PanelState
{
public:
    struct Listener
    {
        virtual ~Listener() = default;
        virtual void panelStateChanged (const PanelValues&) = 0;
    };

    const PanelValues& values() const { return current; }

    /** Edits the values and tells once. */
    void change (const std::function<void (PanelValues&)>& edit);

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    /** The faders' scale and step: a host's value is shown where the fader can stand. */
    static juce::NormalisableRange<double> faderRange() { return { -45.0, 0.0, 3.0 }; }

private:
    PanelValues current;
    juce::ListenerList<Listener> listeners;
};
