#pragma once

#include "widgets/DisplayScale.h"
#include "widgets/FaderLook.h"
#include "widgets/FaderPairHandle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/** Holds the left and right output faders side by side. The gap between them is a handle: dragging or
    wheeling there moves both faders and links them, i.e. both take the lower of the two values.

    The group listens to the faders' mouse events as well as its own, and tells the shared fader look
    which knob picture to show. It owns neither the faders nor the look.

    From the keyboard, each fader and the gap between them (a handle of its own, between them in the
    focus order) take the focus. Keys move a fader in its steps as the wheel over it does: that fader
    alone, unlinking the pair; on the gap they move both as a drag of the gap does, and link them. */
class StereoFaderGroup : public juce::Component,
                         private juce::KeyListener
{
public:
    StereoFaderGroup (const juce::String& name, juce::Slider* left, juce::Slider* right,
                        FaderLook* look);
    ~StereoFaderGroup() override;

    /** Links (both faders take the lower value) or unlinks the faders and updates the knobs. */
    void setSlidersLinked (bool shouldBeLinked);
    bool areSlidersLinked() const noexcept { return linked; }

    /** The gap between the faders, in this component's coordinates. */
    juce::Rectangle<int> getLinkArea() const noexcept { return linkArea; }
    /** The gap as a control: it takes the focus and keys between the faders. */
    FaderPairHandle& getPairHandle() noexcept { return pairHandle; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void resized() override;

private:
    bool keyPressed (const juce::KeyPress&, juce::Component*) override;
    /** The faders and the gap, in their focus order. */
    std::array<juce::Component*, 3> keyControls();
    /** Both faders at this value, linked. */
    void setBoth (double value);
    bool isInLinkArea (const juce::MouseEvent&) const;
    void showKnobs (bool asLinked);

    juce::Slider* leftSlider;
    juce::Slider* rightSlider;
    bool linked = true;
    bool groupDragActive = false;
    juce::Rectangle<int> linkArea;
    FaderLook* sliderLookAndFeel;
    FaderPairHandle pairHandle { *leftSlider, *rightSlider, [this] (double value) { setBoth (value); } };
    /** The knobs are drawn at the display's pixels: a change of its scale sizes them again. */
    DisplayScaleWatcher scaleWatcher { *this, [this] { resized(); repaint(); } };

    // Fractions of the group's size, from the 56 x 323 pixel fader area of the large panel artwork.
    static constexpr float rightSliderX = 17.0f / 28.0f;
    static constexpr float sliderWidth = 11.0f / 28.0f;
    static constexpr float knobWidth = 11.0f / 28.0f;
    static constexpr float knobHeight = 33.0f / 323.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StereoFaderGroup)
};
