#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "panel/InputSelector.h"
#include "panel/OutputSection.h"
#include "panel/PanelCommands.h"
#include "panel/PanelMenuBarLook.h"
#include "panel/PanelNote.h"
#include "panel/SampleRateReadout.h"
#include "runtime/PanelRuntime.h"
#include "widgets/DisplayScale.h"
#include "widgets/KeyboardFocus.h"
#include "widgets/LitArtwork.h"

class AboutWindow;
class LoopbackDialog;

/** The control panel's window content: the menu strip above a picture of the device's front, with the
    input selector, the output section, the sample rate and the notes on it. Each part shows its share of
    the runtime's state and calls the runtime on a gesture; the menus and keys are commands. */
class MainComponent : public juce::Component,
                      private PanelState::Listener,
                      private PanelRuntime::InterfaceListener
{
public:
    /** Shows the given runtime's state, which outlives the panel. */
    explicit MainComponent (PanelRuntime&);
    ~MainComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The panel's own size by default: three quarters of the large picture, with the menu strip above. */
    juce::Rectangle<int> defaultSize() const;
    /** The height of the menu strip above the picture. */
    int menuStripHeight() const { return menuBarHeight; }
    /** The factory defaults, and the panel at its default size. */
    void setFactoryDefaults();

    /** The menus' and keys' commands; the window listens to their keys. */
    juce::ApplicationCommandManager& commandManager() { return commands.manager(); }

    /** The loopback dialog with its hidden window, made the first time it is asked for: most starts
        open neither dialog, and making them was a good part of the start. */
    LoopbackDialog& builtLoopbackDialog();
    /** The hidden About window with its content, made the first time it is asked for. */
    juce::DialogWindow& builtAboutWindow();

    /** The unlit picture paint draws, at the panel's content size in the display's pixels. */
    juce::Image unlitPicture() { return artwork.unlitPicture(); }

    /** The control that shows the keyboard focus mark, if one does. */
    juce::Component* markedControl() const { return keyboardFocus.markedControl(); }

private:
    void panelStateChanged (const PanelValues&) override { showState(); }
    void interfaceArriving() override;
    void interfaceLeaving() override;
    void showState();
    void showLoopbackDialog();
    void showAboutDialog();
    /** Takes the display scale and cuts the buttons' lit pictures again at the current size once a
        button is shown. */
    void preparePictures();
    void cutButtonImagesWhenShown();
    void cutButtonImages();

    PanelRuntime& runtime;
    PanelCommands commands;
    PanelMenuBarLook menuBarLook;
    juce::MenuBarComponent menuBar;
    const int menuBarHeight;
    LitArtwork artwork;
    InputSelector inputSelector { runtime };
    OutputSection outputSection { runtime };
    SampleRateReadout sampleRate;
    /** Shown while the settings cannot be saved. */
    PanelNote settingsNote { PanelNote::Place::top };
    /** Shown while the interface is there but this user may not open it. */
    PanelNote accessNote { PanelNote::Place::bottom };
    /** Shown, in the access note's place, while the interface's card has no profile of both directions
        active; a click switches it to one. */
    PanelNote profileNote { PanelNote::Place::bottom };
    /** The settings problem the note says. */
    juce::String shownSettingsProblem;
    /** Whether the buttons hold their lit pictures at the current size and scale. */
    bool buttonImagesCut = false;
    DisplayScaleWatcher scaleWatcher { *this, [this] { preparePictures(); repaint(); } };

    std::unique_ptr<LoopbackDialog> loopbackDialog;
    std::unique_ptr<juce::DialogWindow> loopbackDialogWindow;
    std::unique_ptr<AboutWindow> aboutComponent;
    std::unique_ptr<juce::DialogWindow> aboutDialogWindow;

    /** Last, so that its mark goes before the controls it is drawn beside. */
    KeyboardFocus keyboardFocus;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComponent)
};
