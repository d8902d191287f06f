/*
 * Checks two display scale calculations: whether a logical width needs the large artwork, and how
 * logical rectangles and points turn into whole pixels. The artwork cases form a table around the
 * switching point at several scales. The pixel test uses 1.5x, where odd coordinates fall on
 * halves and the rounding rule shows.
 */
#include "widgets/DisplayScale.h"

#include <gtest/gtest.h>

namespace
{
struct ArtworkCase
{
    const char* name;
    int logicalWidth;
    double scale;
    // The widest the small artwork may be drawn, in display pixels rather than logical ones. The
    // limit is inclusive: a width of 209 at 1x with a limit of 209 stays small.
    double widestSmall;
    bool large;
};

class ArtworkChoice : public testing::TestWithParam<ArtworkCase>
{
};

TEST_P (ArtworkChoice, GoesByTheDisplaysPixelsTheLogicalWidthCovers)
{
    const auto& c = GetParam();
    // The width is multiplied by the scale before it meets the limit. At 1.5x, 139 covers 208.5
    // pixels and stays small under 209, while 140 covers 210 and goes large. For the loopback
    // dialog the limit is 1.3 x 161 = 209.3, so 209 is small and 210 large.
    EXPECT_EQ (displayScale::wantsLargeArtwork (c.logicalWidth, c.scale, c.widestSmall), c.large);
}

// The panel's small artwork serves up to 209 pixels, the loopback dialog's up to 1.3 x 161.
INSTANTIATE_TEST_SUITE_P (Widths, ArtworkChoice,
                          testing::Values (ArtworkCase { "PanelAt1xSmallest", 208, 1.0, 209, false },
                                           ArtworkCase { "PanelAt1xWidestSmall", 209, 1.0, 209, false },
                                           ArtworkCase { "PanelAt1xJustLarge", 210, 1.0, 209, true },
                                           ArtworkCase { "PanelAt2xSmallest", 208, 2.0, 209, true },
                                           ArtworkCase { "PanelAt2xHalfTheWidest", 104, 2.0, 209, false },
                                           ArtworkCase { "PanelAt2xPastHalf", 105, 2.0, 209, true },
                                           ArtworkCase { "PanelAt1_5xRoundedDown", 139, 1.5, 209, false },
                                           ArtworkCase { "PanelAt1_5xRoundedUp", 140, 1.5, 209, true },
                                           ArtworkCase { "LoopbackAt1x", 209, 1.0, 1.3 * 161, false },
                                           ArtworkCase { "LoopbackAt1xJustLarge", 210, 1.0, 1.3 * 161, true },
                                           ArtworkCase { "LoopbackAt2xSmallest", 214, 2.0, 1.3 * 161, true },
                                           ArtworkCase { "AboutAt1x", 531, 1.0, 531, false },
                                           ArtworkCase { "AboutAt1_5x", 531, 1.5, 531, true }),
                          [] (const testing::TestParamInfo<ArtworkCase>& instance) { return std::string (instance.param.name); });

TEST (DisplayScale, RectanglesInPixelsKeepMeetingEdgesTogether)
{
    // Two buttons side by side at 1.5x: each edge is rounded once, so neither a gap nor an overlap opens;
    // halves round to even, as JUCE rounds the window's own size.
    const juce::Rectangle<int> mic (24, 134, 34, 29), phantom (58, 134, 29, 29);
    // The shared edge is at 24 + 34 = 58, which becomes 87 from either side.
    EXPECT_EQ (displayScale::inPixels (mic, 1.5).getRight(), displayScale::inPixels (phantom, 1.5).getX());
    // The bottom edge, 134 + 29 = 163, falls on 244.5 and rounds to the even 244. The height is
    // therefore 43, the distance between rounded edges; scaling and rounding 29 separately would
    // give 44.
    EXPECT_EQ (displayScale::inPixels (mic, 1.5), juce::Rectangle<int>::leftTopRightBottom (36, 201, 87, 244));
    // 411 x 1.5 = 616.5 also goes to the even number, 616.
    EXPECT_EQ (displayScale::inPixels (juce::Point<int> (268, 411), 1.5), juce::Point<int> (402, 616));
}
} // namespace
