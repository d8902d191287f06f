#pragma once

#include <memory>
#include <optional>

#include "interface/InterfaceAudio.h"
#include "interface/InterfaceCard.h"
#include "platform/Hid.h"
#include "runtime/PanelController.h"
#include "runtime/PanelOutputs.h"
#include "runtime/PanelSettingsFile.h"
#include "runtime/PanelState.h"
#include "runtime/PanelTimerRunner.h"

class HidLink;
class InterfacePresence;
class InterfaceSession;

namespace platform
{
class Platform;
} // namespace platform

/** The panel without a window: the connected interface (its presence, and its session while it is
    there), the panel's state, the controller with its timers, the settings with their saving, and the
    wake. It writes to the interface and the host itself; a window, or anything else that shows the
    panel, listens to its state and calls its gestures. Message thread only. */
class PanelRuntime : private PanelOutputs
{
public:
    /** The interface coming and going, told before the panel's own work on it. */
    struct InterfaceListener
    {
        virtual ~InterfaceListener() = default;
        /** Told before the arrival's timers start. */
        virtual void interfaceArriving() = 0;
        virtual void interfaceLeaving() = 0;
    };

    /** Talks to the interface through the given system, which outlives the runtime; reads the settings. */
    explicit PanelRuntime (platform::Platform&);
    ~PanelRuntime() override;

    /** Starts following the interface and the wake: an interface already plugged in may arrive before
        it returns, so whatever shows the panel listens first. */
    void start();

    /** What the panel shows; listen to it to follow every change. */
    PanelState& state() { return panelState; }
    void addInterfaceListener (InterfaceListener* listener) { interfaceListeners.add (listener); }
    void removeInterfaceListener (InterfaceListener* listener) { interfaceListeners.remove (listener); }

    // Gestures: each acts as the click, fader move or menu choice of the same name does.
    void chooseInput (InputSource input) { panelController.inputClicked (input); }
    void togglePhantom() { panelController.phantomClicked(); }
    void setVolume (std::size_t channel, double decibels) { panelController.faderMoved (channel, decibels); }
    void toggleMute() { panelController.muteClicked(); }
    void chooseSampleRate (double hertz) { panelController.sampleRateChosen (hertz); }
    /** A pair clicked in the loopback dialog. */
    void chooseLoopback (Loopback pair) { panelController.loopbackChosen (pair); }
    /** The loopback dialog opens on the pair the interface reported. */
    void takeLoopbackFromInterface() { panelController.loopbackFromDevice(); }
    void resetLoopback() { panelController.loopbackReset(); }
    void setFactoryDefaults() { panelController.factoryDefaults(); }
    /** The card profile note's click: the interface's card is switched to the profile offered. */
    void switchCardProfile();

    // Settings
    juce::PropertiesFile& settings() { return settingsFile->values(); }
    /** Stores the main window's placement, and the selection with it. */
    void saveWindowPosition (const juce::String& windowState);
    /** The placement saveWindowPosition stored; empty when there is none. */
    juce::String storedWindowPosition();

    /** The rate the interface's host audio device runs at as the host last told, in Hz; 0 without one. */
    double hostSampleRate() const { return panelController.hostSampleRate(); }
    bool hasInterface() const { return session != nullptr; }
    /** The HID node of the interface in use, while it is connected. */
    std::optional<platform::HidNode> connectedNode() const;
    /** The connected interface's HID link; nullptr while there is none. */
    HidLink* hidLink() const;
    /** The rules, for tests that fire their timers themselves. */
    PanelController& controller() { return panelController; }

private:
    void sendSettingsReport (const DeviceSettings&) override;
    void sendStatusRequest() override;
    bool setOutputVolume (std::size_t channel, float decibels) override;
    bool setOutputMute (bool muted) override;
    bool setSampleRate (double hertz) override;

    void handleDeviceArrived (InterfaceAudioDevices, const platform::HidNode&);
    void handleDeviceRemoved();
    void handleProfileOffer (std::optional<CardProfileOffer>);
    /** Opens the session's HID link to the node; the access note shows while the interface is there
        but may not be opened. */
    void connectHidInterface (const platform::HidNode&);

    platform::Platform& system;
    /** Destroyed first (saving a last time, which may tell the controller), before the interface goes. */
    std::unique_ptr<PanelSettingsFile> settingsFile;
    PanelState panelState;
    PanelTimerRunner timers { [this] (PanelTimer timer) { panelController.timerFired (timer); } };
    PanelController panelController;
    juce::ListenerList<InterfaceListener> interfaceListeners;
    /** The connected interface, from its arrival to its removal. */
    std::unique_ptr<InterfaceSession> session;
    /** What the card profile note offers while it shows. */
    std::optional<CardProfileOffer> profileOffer;
    /** While the session's node cannot be opened: who may open it changing. */
    std::unique_ptr<platform::HidWatch> hidAccessWatch;
    /** Declared last: it goes first, so nothing it tells reaches a runtime being taken apart. */
    std::unique_ptr<InterfacePresence> presence;
};
