#pragma once

#include <juce_graphics/juce_graphics.h>

// The loopback dialog's routing picture, drawn in the coordinates of the large (322 x 344)
// picture. The lit picture differs from the unlit one only inside the two square buttons.
class LoopbackPainter
{
public:
    static constexpr int width = 322;
    static constexpr int height = 344;

    static void paint (juce::Graphics& g, bool lit);

private:
    static void paintGroupCaption (juce::Graphics& g, const juce::String& caption, float y);
    static void paintSocket (juce::Graphics& g, juce::Point<float> centre);
    static void paintRow (juce::Graphics& g, int number, juce::Point<float> playbackDot);
    static void paintRoutedRow (juce::Graphics& g, int number, juce::Point<float> playbackDot,
                                juce::Point<float> recordingDot);
    static void paintLogo (juce::Graphics& g, juce::Rectangle<float> area);
};
