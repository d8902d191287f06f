#pragma once

#include <juce_graphics/juce_graphics.h>

// The About window's picture, 531 x 212. The program lays its close button over the
// printed one, its link over the printed web address, and writes the version into the
// free box at (285, 181, 200, 20).
class AboutPainter
{
public:
    static constexpr int width = 531;
    static constexpr int height = 212;

    static void paint (juce::Graphics& g);
};
