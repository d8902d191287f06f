#pragma once

#include <juce_graphics/juce_graphics.h>

// A product shot of the interface: the small black box seen from front-right and above,
// with its knobs, jacks and lit LEDs, standing on a light floor with a soft shadow.
class DevicePhotoPainter
{
public:
    static void paint (juce::Graphics& g, juce::Rectangle<float> area);

private:
    static void paintFront (juce::Graphics& g, const juce::AffineTransform& face);
    static void paintTop (juce::Graphics& g, const juce::AffineTransform& face, juce::Point<float> lift);
    static void paintSide (juce::Graphics& g, const juce::AffineTransform& face);
};
