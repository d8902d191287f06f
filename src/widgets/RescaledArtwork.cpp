#include "widgets/RescaledArtwork.h"

#include <algorithm>

namespace
{
constexpr size_t sizesKept = 4;
} // namespace

RescaledArtwork::RescaledArtwork (const void* data, int size)
    : decoded (juce::ImageCache::getFromMemory (data, size))
{
}

juce::Image RescaledArtwork::rescaledTo (int width, int height)
{
    if (! decoded.isValid())
        return {};

    const auto found = std::find_if (recent.begin(), recent.end(), [&] (const juce::Image& image)
                                     { return image.getWidth() == width && image.getHeight() == height; });

    if (found != recent.end())
    {
        std::rotate (recent.begin(), found, found + 1);
        return recent.front();
    }

    recent.insert (recent.begin(), decoded.rescaled (width, height, juce::Graphics::highResamplingQuality));

    if (recent.size() > sizesKept)
        recent.pop_back();

    return recent.front();
}
