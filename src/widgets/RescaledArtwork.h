#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** One embedded picture, decoded once, and its copies rescaled with the high-quality resampler. The
    copies of the last few sizes asked for are kept: a layout at a size seen a moment ago (a frame drag
    that goes back and forth, a layout run twice) does not resample again. */
class RescaledArtwork
{
public:
    RescaledArtwork (const void* data, int size);

    /** The picture as decoded; invalid if it does not decode. */
    const juce::Image& original() const noexcept { return decoded; }

    /** The picture stretched to exactly width x height; invalid if it does not decode. */
    juce::Image rescaledTo (int width, int height);

private:
    juce::Image decoded;
    std::vector<juce::Image> recent;
};
