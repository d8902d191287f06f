#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Draws the output faders as bitmap knobs; the tracks and scales are part of the panel artwork.

    The owner gives the 1x and the 2x knob pictures and calls resizeKnobImages before the first paint. The fader group chooses which of the
    normal and linked knobs the faders show while they are neither hovered nor dragged. */
class FaderLook : public juce::LookAndFeel_V4
{
public:
    /** Rebuilds the three knob pictures at the given logical size, in the pixels of a display at that
        scale; the current knob becomes the normal one. */
    void resizeKnobImages (double width, double height, double scale = 1.0);

    /** Makes the faders' resting knob the linked (highlighted) or the normal picture. */
    void useLinkedKnob (bool shouldUseLinkedKnob);

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;

    void drawLinearSliderThumb (juce::Graphics&, int x, int y, int width, int height,
                                float sliderPos, float minSliderPos, float maxSliderPos,
                                juce::Slider::SliderStyle, juce::Slider&) override;

    int getSliderThumbRadius (juce::Slider&) override;

    /** The knob's logical size; the pictures hold it in the display's pixels. */
    juce::Point<int> knobSize;
    juce::Image linkedKnobImage;
    juce::Image currentKnobImage;
    juce::Image normalKnobImage;

    /** A knob's normal and linked (highlighted) picture, at one of the artwork's sizes. */
    struct KnobPictures
    {
        juce::Image normal, linked;
    };
    KnobPictures knobs1x, knobs2x;
};
