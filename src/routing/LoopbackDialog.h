#pragma once

#include "runtime/PanelState.h"
#include "widgets/DisplayScale.h"
#include "widgets/KeyboardFocus.h"
#include "widgets/LitArtwork.h"
#include "widgets/PictureButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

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

    /** The sizes of the unlit artwork, read from its headers: 1x (161 x 172, whose proportions the window keeps) and 2x (322 x 344). */
    juce::Rectangle<int> getSmallArtworkSize() const { return artwork.smallSize(); }
    juce::Rectangle<int> getLargeArtworkSize() const { return artwork.largeSize(); }

    /** The unlit picture at the dialog's size in the display's pixels, which paint draws. */
    juce::Image unlitPicture() { return artwork.unlitPicture(); }

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    /** One routing curve: from a playback dot through a control point to a recording dot, in whole
        pixels at the dialog's size. */
    struct Route
    {
        juce::Point<float> start, control, end;
        juce::Path path;
    };

    /** Playback 1 and 2 to recording 3 and 4, and playback 3 and 4 to them. */
    std::array<Route, 2> hardwarePaths, virtualPaths;

private:
    void panelStateChanged (const PanelValues&) override;
    /** Whether the interface's playback pairs can be chosen: without the interface neither source
        button is shown. */
    void setSourcesAvailable (bool available);
    /** The pair clicked, or selected as a click would. */
    void choose (Loopback pair);
    /** Cuts the buttons' lit pictures at the current size and display scale. */
    void setButtonImages();

    PanelState& state;
    const std::function<void (Loopback)> onChoice;
    /** Component IDs "hardwarePair" and "virtualPair"; one choice of two, which the state checks. */
    PictureButton hardwareButton { PictureButton::Kind::choice }, virtualButton { PictureButton::Kind::choice };
    /** The lit picture exists only at 2x. */
    LitArtwork artwork;
    const juce::Colour lineColour { juce::Colours::green };
    DisplayScaleWatcher scaleWatcher { *this, [this] { setButtonImages(); repaint(); } };
    /** Last, so that its mark goes before the buttons it is drawn beside. */
    KeyboardFocus keyboardFocus;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoopbackDialog)
};
