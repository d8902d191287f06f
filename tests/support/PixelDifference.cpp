/*
 * Walks both pictures pixel by pixel and keeps the largest distance found in one channel.
 */
#include "support/PixelDifference.h"

#include <cstdlib>

int largestPixelDifference (const juce::Image& a, const juce::Image& b)
{
    // Two 8-bit channels differ by 255 at most, so 256 stands apart; equal bounds also keep the
    // reads of b inside it.
    if (a.getBounds() != b.getBounds())
        return 256;

    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    int largest = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = da.getPixelColour (x, y);
            const auto q = db.getPixelColour (x, y);

            // The channels are widened to int before subtracting, so 10 - 250 gives -240 and
            // counts as 240.
            for (const auto difference : { p.getRed() - q.getRed(), p.getGreen() - q.getGreen(),
                                           p.getBlue() - q.getBlue(), p.getAlpha() - q.getAlpha() })
                largest = std::max (largest, std::abs (difference));
        }

    return largest;
}
