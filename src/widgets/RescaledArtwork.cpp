#include "widgets/RescaledArtwork.h"

#include <algorithm>

namespace
{
constexpr size_t sizesKept = 4;
} // namespace

// Not through juce::ImageCache: while it holds an image, its timer looks every 2 s, for the whole life of
// the panel (which keeps its pictures), whether the image is still used.
RescaledArtwork::RescaledArtwork (const void* data, int size)
    : decoded (juce::ImageFileFormat::loadFrom (data, (size_t) size))
{
}

const juce::Image* RescaledArtwork::keptAt (int width, int height) const
{
    const auto found = std::find_if (recent.begin(), recent.end(), [&] (const juce::Image& image)
                                     { return image.getWidth() == width && image.getHeight() == height; });
    return found != recent.end() ? &*found : nullptr;
}

juce::Image RescaledArtwork::rescaledTo (int width, int height)
{
    if (! decoded.isValid())
        return {};

    if (const auto* kept = keptAt (width, height))
    {
        const auto found = recent.begin() + (kept - recent.data());
        std::rotate (recent.begin(), found, found + 1);
        return recent.front();
    }

    recent.insert (recent.begin(), decoded.rescaled (width, height, juce::Graphics::highResamplingQuality));

    if (recent.size() > sizesKept)
        recent.pop_back();

    return recent.front();
}

juce::Image RescaledArtwork::regionOfRescaled (int width, int height, juce::Rectangle<int> area) const
{
    if (! decoded.isValid() || area.isEmpty())
        return {};

    if (width == decoded.getWidth() && height == decoded.getHeight())
        return decoded.getClippedImage (area);

    if (const auto* kept = keptAt (width, height))
        return kept->getClippedImage (area);

    // The transform and the fresh image are the ones juce::Image::rescaled uses, moved so that the
    // area's corner lands on the origin: each pixel is sampled where the whole rescale samples it.
    juce::Image part (decoded.getPixelData()->createType()->create (decoded.getFormat(), area.getWidth(), area.getHeight(),
                                                                    decoded.hasAlphaChannel()));
    juce::Graphics g (part);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImageTransformed (decoded,
                            juce::AffineTransform::scale ((float) width / (float) decoded.getWidth(),
                                                          (float) height / (float) decoded.getHeight())
                                .translated ((float) -area.getX(), (float) -area.getY()),
                            false);
    return part;
}
