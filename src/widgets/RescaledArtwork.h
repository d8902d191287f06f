#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <vector>

/** One embedded picture, decoded once when it is first needed, and its copies rescaled with the
    high-quality resampler. The copies of the last few sizes asked for are kept: a layout at a size seen
    a moment ago (a frame drag that goes back and forth, a layout run twice) does not resample again.
    Most pictures (the dialogs', the other size's) are not on screen when the panel starts, and
    decoding them all took a good part of its start: the data is kept, not copied, and must outlive
    this object, as embedded artwork does. */
class RescaledArtwork
{
public:
    RescaledArtwork (const void* data, int size);

    /** The picture's width and height from its header, without decoding it; empty if it is no PNG. */
    juce::Rectangle<int> size() const noexcept { return headerSize; }

    /** The picture as decoded; invalid if it does not decode. */
    const juce::Image& original() const;

    /** The picture stretched to exactly width x height; invalid if it does not decode. */
    juce::Image rescaledTo (int width, int height);

    /** The part `area` of the picture stretched to width x height, with the pixels rescaledTo gives
        there. Only that part is resampled (or cut from a copy already kept at that size), so a
        button's picture costs a small fraction of the whole. Invalid if the picture does not decode or
        the area is empty. */
    juce::Image regionOfRescaled (int width, int height, juce::Rectangle<int> area) const;

private:
    const juce::Image* keptAt (int width, int height) const;

    const void* data;
    size_t dataSize;
    juce::Rectangle<int> headerSize;
    mutable std::optional<juce::Image> decoded;
    std::vector<juce::Image> recent;
};
