#pragma once

#include "routing/LoopBackConnectionPath.h"
#include "widgets/DisplayScale.h"
#include "widgets/RescaledArtwork.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

/** Shows and edits the loopback state as a routing picture: two buttons select the hardware or the
    virtual playback pair, and curves join the selected pair's dots to the recording dots 3 and 4.
    A click broadcasts the action message "loopback_update".

    Loopback state: 0 = hardware pair, 1 = virtual pair, -1 = none. */
class PatchWeaveLoopbackDialog : public juce::Component,
                                 public juce::ActionBroadcaster,
                                 private juce::Button::Listener
{
public:
    static constexpr const char* updateMessage = "loopback_update";

    PatchWeaveLoopbackDialog();
    ~PatchWeaveLoopbackDialog() override;

    /** 1 if the virtual pair is selected, else 0 if the hardware pair is, else -1. */
    int getLoopbackState() const;

    /** 0 or 1 selects that pair as a click would (broadcasting only if the state changes); any other
        value selects nothing, silently. */
    void setLoopbackState (int state);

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

    juce::OwnedArray<LoopBackConnectionPath> hardwarePaths;
    juce::OwnedArray<LoopBackConnectionPath> virtualPaths;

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

    juce::ImageButton hardwareButton;
    juce::ImageButton virtualButton;

private:
    void buttonClicked (juce::Button*) override;
    /** Cuts the buttons' lit pictures at the current size and display scale. */
    void setButtonImages();

    bool pathsInitialised = false;
    RescaledArtwork artOff1x, artOff2x, artOn2x;
    const juce::Colour lineColour { juce::Colours::green };
    /** The display scale the pictures were last prepared for. */
    double pictureScale = 1.0;
    DisplayScaleWatcher scaleWatcher { *this, [this] { setButtonImages(); repaint(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PatchWeaveLoopbackDialog)
};
