#pragma once

#include <juce_graphics/juce_graphics.h>

/** The largest difference of one channel (alpha included) between two pictures at the same place, or
    256 when their sizes differ: 0 means the same pixels. */
int largestPixelDifference (const juce::Image& a, const juce::Image& b);

/** The same size and every pixel the same. */
inline bool samePixels (const juce::Image& a, const juce::Image& b) { return largestPixelDifference (a, b) == 0; }

/** How far a part of a picture resampled on its own (RescaledArtwork::regionOfRescaled) may be from
    the same part of the whole rescale: its sampling points may lie a 256th of a pixel apart, which is a
    level or two on a sharp edge. */
constexpr int regionResampleTolerance = 2;
