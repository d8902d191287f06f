#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

#include "widgets/BorderBoundsConstrainer.h"
#include "widgets/DisplayScale.h"
#include "device/InputSource.h"
#include "interface/InterfaceAudio.h"
#include "panel/PanelController.h"
#include "panel/PanelMenuBarLook.h"
#include "panel/PanelNote.h"
#include "panel/PanelOutputs.h"
#include "panel/PanelSettingsSaver.h"
#include "panel/PanelState.h"
#include "panel/PanelTimerRunner.h"
#include "routing/LoopbackDialog.h"
#include "widgets/AboutWindow.h"
#include "widgets/RescaledArtwork.h"
#include "widgets/StereoFaderGroup.h"
#include "widgets/LevelLabelLook.h"
#include "widgets/FaderLook.h"

class HidLink;
class InterfacePresence;
class InterfaceSession;

namespace platform
{
class Platform;
struct HidNode;
} // namespace platform

/** The control panel: a picture of the device's front with live controls on it. It owns every
    control, both dialogs with their windows once made, the settings store, the panel's state and controller, the
    watch on the interface's presence and, while the interface is connected, its session. The widgets
    show the state; what the user does with them goes to the controller, which writes through this
    panel's outputs. */
class MainComponent : public juce::Component,
                      public juce::Button::Listener,
                      public juce::MenuBarModel,
                      public juce::Slider::Listener,
                      public PanelOutputs
{
public:
    /** Talks to the interface through the given system, which outlives the panel. */
    explicit MainComponent (platform::Platform&);
    ~MainComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;
    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int menuIndex, const juce::String& menuName) override;
    void sliderValueChanged (juce::Slider*) override;
    void menuItemSelected (int menuItemID, int topLevelMenuIndex) override;

    // Settings
    void savedWindowPosition (const juce::String& windowState);
    /** The main window's placement as savedWindowPosition stored it; empty when there is none. */
    juce::String storedWindowPosition();
    /** The panel's own size by default: three quarters of the large picture, with the menu strip above. */
    juce::Rectangle<int> defaultSize() const;
    void setFactoryDefaults();
    juce::PropertiesFile& userSettings();

    // Dialogs
    /** The loopback dialog with its hidden window, made the first time it is asked for and showing the
        panel's state from then on. */
    LoopbackDialog& builtLoopbackDialog();
    /** The hidden About window with its content, made the first time it is asked for. */
    juce::DialogWindow& builtAboutWindow();

    /** The unlit picture at the panel's content size in the display's pixels, which paint draws:
        rescaled the first time it is asked for at a size, so that a layout costs no resampling of the
        whole picture. Invalid if the artwork does not decode. */
    juce::Image unlitPicture();

    // Device
    /** The connected interface's HID link; nullptr while there is none. */
    HidLink* hidLink() const;
    void sendSettingsReport (int inputSource, int phantomPower, int loopback) override;
    void sendStatusRequest() override;
    void setOutputVolume (std::size_t channel, float decibels) override;
    void setOutputMute (bool muted) override;
    void setSampleRate (double hertz) override;
    HostAudioReading readHostAudio() const override;

    /** The number text of the panel's read-outs: at most six significant digits, no trailing zeros. */
    static juce::String formatNumber (double value);

    LevelLabelLook levelLabelLook;
    PanelMenuBarLook menuBarLook;
    juce::ApplicationProperties properties;
    /** Shown while the settings cannot be saved. */
    PanelNote settingsNote { PanelNote::Place::top };
    /** Destroyed (saving a last time) first, while everything that shows its problems is there. */
    std::unique_ptr<PanelSettingsSaver> settingsSaver;
    std::unique_ptr<juce::ImageButton> muteButton;
    std::unique_ptr<juce::ImageButton> lineButton;
    std::unique_ptr<juce::ImageButton> micButton;
    std::unique_ptr<juce::ImageButton> phantomButton;
    std::unique_ptr<juce::ImageButton> hizButton;
    std::unique_ptr<juce::ImageButton> micHizButton;
    std::unique_ptr<StereoFaderGroup> sliderOutGroup;
    std::unique_ptr<juce::Slider> sliderOutLeft;
    std::unique_ptr<juce::Slider> sliderOutRight;
    std::unique_ptr<juce::Label> levelLabelLeft;
    std::unique_ptr<juce::Label> levelLabelRight;
    std::unique_ptr<juce::Label> sampleRateLabel;
    std::unique_ptr<juce::MenuBarComponent> menuBar;
    /** Both dialogs and their windows are made when first needed (see builtLoopbackDialog and
        builtAboutWindow): most starts open neither, and making them was a good part of the start. */
    std::unique_ptr<juce::DialogWindow> loopbackDialogWindow;
    std::unique_ptr<LoopbackDialog> loopbackDialog;
    std::unique_ptr<juce::DialogWindow> aboutDialogWindow;
    std::unique_ptr<AboutWindow> aboutComponent;
    /** The connected interface, from its arrival to its removal. */
    std::unique_ptr<InterfaceSession> session;
    /** Shown while the interface is there but this user may not open it. */
    PanelNote accessNote { PanelNote::Place::bottom };
    PanelState state { [this] { showState(); } };
    PanelTimerRunner timers { [this] (PanelTimer timer) { controller->timerFired (timer); } };
    std::unique_ptr<PanelController> controller;
    /** The settings problem the note says. */
    juce::String shownSettingsProblem;
    int menuBarHeight = 0;
    FaderLook sliderLook;
    juce::Point<int> buttonImageOrigin;
    double defaultPanelWidth = 0;
    double defaultPanelHeight = 0;
    std::unique_ptr<BorderBoundsConstrainer> aboutConstrainer;
    std::unique_ptr<BorderBoundsConstrainer> loopbackConstrainer;

private:
    /** Puts the state into the widgets. */
    void showState();
    /** LINE, MIC, HI-Z, MIC/HI-Z: indexed by their input code. */
    std::array<juce::ImageButton*, 4> inputButtons() const;
    void placeControls (int width, int contentHeight);
    /** Takes the display scale and cuts the buttons' lit pictures again at the current size once a
        button is shown. */
    void preparePictures();
    void cutButtonImagesWhenShown();
    /** Cuts the buttons' lit pictures from the lit artwork, decoding it the first time. */
    void cutButtonImages();
    std::array<juce::ImageButton*, 6> allButtons() const;
    void displayScaleChanged();
    /** The unlit or the lit artwork that serves the current picture size in the display's pixels. */
    RescaledArtwork& artworkForPicture (bool lit);
    void watchInterface();
    void handleDeviceArrived (InterfaceAudioDevices, const platform::HidNode&);
    void handleDeviceRemoved();
    void handleHostAudioChange (platform::AudioDeviceId, platform::AudioChange);
    /** Talks to the interface's HID node once it is known. */
    void connectHidInterface();
    /** Opens the HID link; the access note shows while the interface is there but may not be opened. */
    bool openHidInterface();

    RescaledArtwork smallArtworkOff;
    RescaledArtwork smallArtworkOn;
    RescaledArtwork largeArtworkOff;
    RescaledArtwork largeArtworkOn;
    /** The content size the pictures are drawn at: the artwork's own until the first layout. */
    juce::Point<int> pictureSize;
    /** The display scale the pictures were last prepared for. */
    double pictureScale = 1.0;
    /** Whether the buttons hold their lit pictures at the current size and scale. */
    bool buttonImagesCut = false;
    DisplayScaleWatcher scaleWatcher { *this, [this] { displayScaleChanged(); } };

    platform::Platform& system;
    /** Declared last: it goes first, so nothing it tells reaches a panel being taken apart. */
    std::unique_ptr<InterfacePresence> presence;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComponent)
};
