/*
 * Keeps a curve and its stored end points in step.
 */
#include "routing/LoopbackConnectionPath.h"

void LoopbackConnectionPath::setCurve (juce::Point<float> newStart, juce::Point<float> control,
                                       juce::Point<float> newEnd)
{
    start = newStart;
    end = newEnd;
    // Without this, each call would add another curve.
    path.clear();
    path.startNewSubPath (start);
    path.quadraticTo (control, end);
}
