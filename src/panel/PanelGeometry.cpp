/*
 * Scales a fractional place to pixels, truncating each value on its own; only the top edge shifts
 * by contentTop.
 */
#include "panel/PanelGeometry.h"

juce::Rectangle<int> RelativeBounds::toPixels (int contentWidth, int contentHeight, int contentTop) const
{
    const auto w = (float) contentWidth;
    const auto h = (float) contentHeight;
    return { (int) (w * x), (int) (h * y) + contentTop, (int) (w * width), (int) (h * height) };
}
