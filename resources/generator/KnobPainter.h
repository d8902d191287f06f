#pragma once

#include <juce_graphics/juce_graphics.h>

// The fader cap, drawn in the coordinates of the large (22 x 33) knob picture.
class KnobPainter
{
public:
    static constexpr int width = 22;
    static constexpr int height = 33;

    static void paint (juce::Graphics& g, bool linked);
};
