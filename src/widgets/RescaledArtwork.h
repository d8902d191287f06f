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

    /** The part `area` of the picture stretched to width x height, with the pixels rescaledTo gives
        there. Only that part is resampled (or cut from a copy already kept at that size), so a
        button's picture costs a small fraction of the whole. Invalid if the picture does not decode or
        the area is empty. */
    juce::Image regionOfRescaled (int width, int height, juce::Rectangle<int> area) const;

private:
    const juce::Image* keptAt (int width, int height) const;

    juce::Image decoded;
    std::vector<juce::Image> recent;
};
