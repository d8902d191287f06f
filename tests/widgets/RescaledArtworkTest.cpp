#include "widgets/RescaledArtwork.h"
#include "support/PixelDifference.h"
#include "TelvBinaryData.h"

#include <gtest/gtest.h>

namespace
{
struct RegionCase
{
    int width, height;
    juce::Rectangle<int> area;
};

class RescaledArtworkRegion : public testing::TestWithParam<RegionCase>
{
};
} // namespace

// The lit panel picture: sharp coloured edges, where a sampling point a fraction off shows.
TEST_P (RescaledArtworkRegion, HasThePixelsOfTheWholeRescaleThere)
{
    const auto& c = GetParam();
    RescaledArtwork whole (TELVBIN::panel_on_2x_png, TELVBIN::panel_on_2x_pngSize);
    const RescaledArtwork fresh (TELVBIN::panel_on_2x_png, TELVBIN::panel_on_2x_pngSize);

    const auto region = fresh.regionOfRescaled (c.width, c.height, c.area);
    const auto expected = whole.rescaledTo (c.width, c.height).getClippedImage (c.area);

    EXPECT_LE (largestPixelDifference (region, expected), regionResampleTolerance);
    // Once the whole size is kept, a region is cut from it.
    EXPECT_EQ (largestPixelDifference (whole.regionOfRescaled (c.width, c.height, c.area), expected), 0);
}

INSTANTIATE_TEST_SUITE_P (
    Cases, RescaledArtworkRegion,
    testing::Values (RegionCase { 268, 411, { 24, 96, 64, 29 } },   // a button at the default size
                     RegionCase { 357, 547, { 200, 483, 73, 39 } }, // the mute button, largest window
                     RegionCase { 357, 547, { 330, 520, 27, 27 } }, // the bottom-right corner
                     RegionCase { 300, 460, { 0, 0, 40, 30 } },     // the top-left corner
                     RegionCase { 358, 548, { 32, 128, 85, 39 } })); // the artwork's own size

TEST (RescaledArtwork, AnEmptyAreaOrAPictureThatDoesNotDecodeGivesNoRegion)
{
    const RescaledArtwork artwork (TELVBIN::panel_on_2x_png, TELVBIN::panel_on_2x_pngSize);
    EXPECT_FALSE (artwork.regionOfRescaled (268, 411, {}).isValid());

    const char notAPicture[] = "not a picture";
    const RescaledArtwork broken (notAPicture, (int) sizeof (notAPicture));
    EXPECT_FALSE (broken.regionOfRescaled (268, 411, { 0, 0, 10, 10 }).isValid());
}
