#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

#include "widgets/BorderBoundsConstrainer.h"
#include "widgets/DisplayScale.h"
#include "device/InputSource.h"
#include "panel/PanelCommands.h"
#include "panel/PanelMenuBarLook.h"
#include "panel/PanelNote.h"
#include "runtime/PanelRuntime.h"
#include "routing/LoopbackDialog.h"
#include "widgets/AboutWindow.h"
#include "widgets/RescaledArtwork.h"
#include "widgets/StereoFaderGroup.h"
#include "widgets/LevelLabelLook.h"
#include "widgets/FaderLook.h"

/** The control panel's window content: a picture of the device's front with live controls on it. It
    owns every control and both dialogs with their windows once made. The widgets show the runtime's
    state; what the user does with them goes to the runtime. */
class MainComponent : public juce::Component,
                      public juce::Button::Listener,
                      public juce::Slider::Listener,
                      private PanelState::Listener,
                      private PanelRuntime::InterfaceListener
{
public:
    /** Shows the given runtime's state, which outlives the panel. */
    explicit MainComponent (PanelRuntime&);
    ~MainComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;
    /** The menus' and keys' commands; the window listens to their keys. */
    juce::ApplicationCommandManager& commandManager() { return commands.manager(); }

    /** The panel's own size by default: three quarters of the large picture, with the menu strip above. */
    juce::Rectangle<int> defaultSize() const;
    /** The factory defaults, and the panel at its default size. */
    void setFactoryDefaults();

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

    /** The number text of the panel's read-outs: at most six significant digits, no trailing zeros. */
    static juce::String formatNumber (double value);

    LevelLabelLook levelLabelLook;
    PanelMenuBarLook menuBarLook;
    /** Shown while the settings cannot be saved. */
    PanelNote settingsNote { PanelNote::Place::top };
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
    /** Shown while the interface is there but this user may not open it. */
    PanelNote accessNote { PanelNote::Place::bottom };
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
    void panelStateChanged (const PanelValues&) override { showState(); }
    void interfaceArriving() override;
    void interfaceLeaving() override;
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

    PanelRuntime& runtime;
    PanelCommands commands;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComponent)
};
