#pragma once

#include <juce_graphics/juce_graphics.h>

// The About window's CLOSE button, 48 x 17, on a transparent background.
class CloseButtonPainter
{
public:
    static constexpr int width = 48;
    static constexpr int height = 17;

    static void paint (juce::Graphics& g, bool highlighted);
};
