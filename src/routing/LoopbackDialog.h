#pragma once

#include "routing/LoopbackConnectionPath.h"
#include "runtime/PanelState.h"
#include "widgets/DisplayScale.h"
#include "widgets/KeyboardFocus.h"
#include "widgets/PictureButton.h"
#include "widgets/RescaledArtwork.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

/** Shows the panel's loopback state as a routing picture: two buttons select the hardware or the
    virtual playback pair, and curves join the selected pair's dots to the recording dots 3 and 4. It
    follows the state itself (the sources show only while the interface's controls are live), and
    tells a click as the user's choice. */
class LoopbackDialog : public juce::Component,
                       private PanelState::Listener
{
public:
    /** onChoice: told the pair of each click, even when it was selected already. */
    LoopbackDialog (PanelState&, std::function<void (Loopback pair)> onChoice);
    ~LoopbackDialog() override;

    /** The pair selected, or none. */
    Loopback loopback() const;

    /** A pair is selected as a click would (telling the choice only if the state changes); none
        selects nothing, silently. */
    void setLoopback (Loopback);

    /** Whether the interface's playback pairs can be chosen: without the interface neither source
        button is shown. */
    void setSourcesAvailable (bool available);

    /** Creates the four connection records once; resized keeps them at the current size. */
    void initConnectionPaths();

    /** The sizes of the unlit artwork, read from its headers: 1x (161 x 172, whose proportions the window keeps) and 2x (322 x 344). */
    juce::Rectangle<int> getSmallArtworkSize() const;
    juce::Rectangle<int> getLargeArtworkSize() const;

    /** The unlit picture at the dialog's size in the display's pixels, which paint draws: rescaled the
        first time it is asked for at a size, so that a layout costs no resampling of the whole picture. */
    juce::Image unlitPicture();

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    juce::OwnedArray<LoopbackConnectionPath> hardwarePaths;
    juce::OwnedArray<LoopbackConnectionPath> virtualPaths;

    // Positions in the 2x artwork as fractions of its size.
    juce::Point<float> relRecordingDot3, relRecordingDot4;
    juce::Point<float> relHardwareDot1, relHardwareDot2;
    juce::Point<float> relVirtualDot3, relVirtualDot4;
    juce::Rectangle<float> relHardwareButton, relVirtualButton;

    // The same positions in whole pixels at the current size.
    juce::Point<float> recordingDot3, recordingDot4;
    juce::Point<float> hardwareDot1, hardwareDot2;
    juce::Point<float> virtualDot3, virtualDot4;
    juce::Point<float> hardwareCurveControl1, hardwareCurveControl2;
    juce::Point<float> virtualCurveControl3, virtualCurveControl4;

private:
    void panelStateChanged (const PanelValues&) override;
    /** The pair clicked, or selected as a click would. */
    void choose (Loopback pair);
    /** Cuts the buttons' lit pictures at the current size and display scale. */
    void setButtonImages();

    PanelState& state;
    const std::function<void (Loopback)> onChoice;
    /** Component IDs "hardwarePair" and "virtualPair"; one choice of two, which the state checks. */
    PictureButton hardwareButton { PictureButton::Kind::choice }, virtualButton { PictureButton::Kind::choice };
    bool pathsInitialised = false;
    RescaledArtwork artOff1x, artOff2x, artOn2x;
    const juce::Colour lineColour { juce::Colours::green };
    /** The display scale the pictures were last prepared for. */
    double pictureScale = 1.0;
    DisplayScaleWatcher scaleWatcher { *this, [this] { setButtonImages(); repaint(); } };
    /** Last, so that its mark goes before the buttons it is drawn beside. */
    KeyboardFocus keyboardFocus;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoopbackDialog)
};
