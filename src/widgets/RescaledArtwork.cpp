#include "widgets/RescaledArtwork.h"

#include "widgets/PngSize.h"

#include <algorithm>

namespace
{
constexpr size_t sizesKept = 4;
} // namespace

// Not through juce::ImageCache: while it holds an image, its timer looks every 2 s, for the whole life of
// the panel (which keeps its pictures), whether the image is still used.
RescaledArtwork::RescaledArtwork (const void* pictureData, int size)
    : data (pictureData),
      dataSize ((size_t) juce::jmax (0, size)),
      headerSize (pngSize (pictureData, dataSize))
{
}

const juce::Image& RescaledArtwork::original() const
{
    if (! decoded.has_value())
        decoded = juce::ImageFileFormat::loadFrom (data, dataSize);

    return *decoded;
}

const juce::Image* RescaledArtwork::keptAt (int width, int height) const
{
    const auto found = std::find_if (recent.begin(), recent.end(), [&] (const juce::Image& image)
                                     { return image.getWidth() == width && image.getHeight() == height; });
    return found != recent.end() ? &*found : nullptr;
}

juce::Image RescaledArtwork::rescaledTo (int width, int height)
{
    const auto& picture = original();

    if (! picture.isValid())
        return {};

    if (const auto* kept = keptAt (width, height))
    {
        const auto found = recent.begin() + (kept - recent.data());
        std::rotate (recent.begin(), found, found + 1);
        return recent.front();
    }

    recent.insert (recent.begin(), picture.rescaled (width, height, juce::Graphics::highResamplingQuality));

    if (recent.size() > sizesKept)
        recent.pop_back();

    return recent.front();
}

juce::Image RescaledArtwork::regionOfRescaled (int width, int height, juce::Rectangle<int> area) const
{
    if (area.isEmpty())
        return {};

    const auto& picture = original();

    if (! picture.isValid())
        return {};

    if (width == picture.getWidth() && height == picture.getHeight())
        return picture.getClippedImage (area);

    if (const auto* kept = keptAt (width, height))
        return kept->getClippedImage (area);

    // The transform and the fresh image are the ones juce::Image::rescaled uses, moved so that the
    // area's corner lands on the origin: each pixel is sampled where the whole rescale samples it.
    juce::Image part (picture.getPixelData()->createType()->create (picture.getFormat(), area.getWidth(), area.getHeight(),
                                                                    picture.hasAlphaChannel()));
    juce::Graphics g (part);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImageTransformed (picture,
                            juce::AffineTransform::scale ((float) width / (float) picture.getWidth(),
                                                          (float) height / (float) picture.getHeight())
                                .translated ((float) -area.getX(), (float) -area.getY()),
                            false);
    return part;
}
