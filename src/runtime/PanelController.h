#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <optional>

#include "platform/AudioService.h"
#include "runtime/PanelOutputs.h"
#include "runtime/PanelState.h"
#include "runtime/PanelTimers.h"

/** The panel's rules. Only a gesture writes (besides an arrival, which asks for the device's status and
    restores the saved selection to it): to the host audio device at once, to the interface from one of
    the panel's timers, so that a burst of clicks sends one report. What the interface and the host report is only shown, never written back.
    Message thread only. */
class PanelController
{
public:
    PanelController (PanelState&, PanelOutputs&, PanelTimers&, juce::PropertySet& settings);

    // The user's gestures
    void inputClicked (InputSource);
    void phantomClicked();
    /** A pair clicked in the loopback dialog, or the same pair again. */
    void loopbackChosen (Loopback);
    /** The loopback menu: the dialog opens on the pair the device reported. */
    void loopbackFromDevice();
    void loopbackReset();
    void faderMoved (std::size_t channel, double decibels);
    void muteClicked();
    void sampleRateChosen (double hertz);
    void factoryDefaults();

    // What the interface, the host and the settings store tell
    /** With what its host audio device holds. */
    void interfaceArrived (const platform::AudioDeviceValues& host);
    void interfaceRemoved();
    /** The interface's HID link opened: its status is asked for a while later. */
    void linkOpened();
    void linkAccess (bool refused);
    /** The profile the interface's card could be switched to, and its active one; empty for none. */
    void cardProfileOffered (const juce::String& offered, const juce::String& active);
    void statusReported (const DeviceSettings&);
    /** What the interface's host audio device holds after a change. */
    void hostAudioChanged (const platform::AudioDeviceValues& host);
    void settingsProblem (const juce::String& problem);

    void timerFired (PanelTimer);

    /** Stores the selection for the next restore, unless the one shown is not the user's. */
    void saveSelection();

    /** The rate the interface's host audio device runs at as the host last told, in Hz; 0 without one. */
    double hostSampleRate() const;

private:
    void edit (const std::function<void (PanelValues&)>& change) { state.change (change); }
    /** Selects the pair as a click would, unless it is selected already. */
    void selectLoopback (Loopback);
    void sendSettings();
    void restoreSettings();
    void showHostValues();
    void showDeviceStatus();

    PanelState& state;
    PanelOutputs& outputs;
    PanelTimers& timers;
    juce::PropertySet& settings;
    bool volumeChangePending = false;
    /** What the host told last of the interface's audio device, while the interface is there. */
    std::optional<platform::AudioDeviceValues> host;
};
