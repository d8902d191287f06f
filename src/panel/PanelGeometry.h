#pragma once

#include <juce_graphics/juce_graphics.h>

/** A control's place as fractions of the panel picture, which stays exact at every panel size. */
struct RelativeBounds
{
    float x, y, width, height;

    /** Pixel bounds within a content area of the given size whose top is at contentTop. */
    juce::Rectangle<int> toPixels (int contentWidth, int contentHeight, int contentTop) const;
};

namespace panelGeometry
{
inline constexpr RelativeBounds lineButton { 0.0921788f, 0.235401f, 0.240223f, 0.0729927f };
inline constexpr RelativeBounds micButton { 0.0921788f, 0.328467f, 0.128492f, 0.0711679f };
inline constexpr RelativeBounds phantomButton { 0.22067f, 0.328467f, 0.111732f, 0.0711679f };
inline constexpr RelativeBounds hizButton { 0.0921788f, 0.417883f, 0.240223f, 0.0729927f };
inline constexpr RelativeBounds micHizButton { 0.0921788f, 0.509124f, 0.240223f, 0.0729927f };
inline constexpr RelativeBounds muteButton { 0.561453f, 0.883212f, 0.206704f, 0.0729927f };
inline constexpr RelativeBounds sampleRateLabel { 0.111732f, 0.74635f, 0.206704f, 0.0620438f };
inline constexpr RelativeBounds levelLabelLeft { 0.441341f, 0.812044f, 0.22067f, 0.0638686f };
inline constexpr RelativeBounds levelLabelRight { 0.670391f, 0.812044f, 0.22067f, 0.0638686f };
inline constexpr RelativeBounds sliderOutGroup { 0.583799f, 0.20438f, 0.156425f, 0.596715f };

/** The read-outs' text colour, the artwork's light grey. */
inline constexpr juce::uint32 readOutColour = 0xFFD0D0D1;

/** The widest panel drawn from the small artwork, and the largest panel picture there is. */
inline constexpr int widestSmallArtwork = 209;
inline constexpr int widestPanel = 358;
inline constexpr int tallestPanel = 548;
} // namespace panelGeometry
