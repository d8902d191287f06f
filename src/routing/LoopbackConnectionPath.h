#pragma once

#include <juce_graphics/juce_graphics.h>

/** One routing curve of the loopback dialog: from a playback dot to a recording dot. */
struct LoopbackConnectionPath
{
    /** Rebuilds the curve as one quadratic segment from start through the control point to end. */
    void setCurve (juce::Point<float> newStart, juce::Point<float> control, juce::Point<float> newEnd);

    juce::Path path;
    juce::Colour colour;
    juce::Point<float> start;
    juce::Point<float> end;
};
