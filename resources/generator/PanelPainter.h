#pragma once

#include <juce_graphics/juce_graphics.h>

// The main panel's front, drawn in the coordinates of the large (358 x 548) picture.
// The lit and unlit pictures differ only inside the button rectangles, because the
// program cuts its button images out of the two at exactly those rectangles.
class PanelPainter
{
public:
    static constexpr int width = 358;
    static constexpr int height = 548;

    static void paint (juce::Graphics& g, bool lit);

private:
    static void paintBody (juce::Graphics& g);
    static void paintInputSection (juce::Graphics& g, bool lit);
    static void paintOutputSection (juce::Graphics& g, bool lit);
    static void paintFaderScale (juce::Graphics& g, float tickLeft, float tickRight, bool numbersOnLeft);
    static float faderY (int decibels);
};
