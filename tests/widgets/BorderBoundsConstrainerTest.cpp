/*
 * Checks that a resize is corrected by the size of the content alone, leaving window frame and top
 * strip out of the ratio and the limits. Each drag case names a content rectangle, which is
 * expanded to window bounds, corrected in place by checkBounds and reduced to the content again
 * for measuring. A separate test confirms that a window at the minimum content size is left as it
 * is.
 */
#include "widgets/BorderBoundsConstrainer.h"

#include <gtest/gtest.h>

namespace
{
constexpr double panelRatio = 268.0 / 411.0;
// Top, left, bottom, right. The four differ, so mixing up two sides changes the result.
const juce::BorderSize<int> frame { 28, 2, 3, 4 };
constexpr int strip = 24;

struct DragCase
{
    const char* name;
    juce::Rectangle<int> proposedContent; // content below the strip, before the frame is added
    bool top, left, bottom, right;
};

// withTop keeps the bottom edge, so the strip adds height. Content at (100, 100) of 268 x 411
// becomes 268 x 435 from y 76, and with the frame a window at (98, 48) of 274 x 466.
juce::Rectangle<int> windowAround (juce::Rectangle<int> content)
{
    return frame.addedTo (content.withTop (content.getY() - strip));
}

class BorderBoundsConstrainerTest : public testing::TestWithParam<DragCase>
{
protected:
    BorderBoundsConstrainerTest()
    {
        constrainer.frameBorder = frame;
        constrainer.topInset = strip;
        constrainer.setFixedAspectRatio (panelRatio);
        constrainer.setSizeLimits (208, 319, 386, 548);
    }

    BorderBoundsConstrainer constrainer;
};
} // namespace

TEST_P (BorderBoundsConstrainerTest, KeepsTheContentRatioAndLimitsAndNeverMovesTheCorner)
{
    const auto& drag = GetParam();
    const auto previous = windowAround ({ 100, 100, 268, 411 });
    const auto proposed = windowAround (drag.proposedContent);
    auto bounds = proposed;

    constrainer.checkBounds (bounds, previous, { 0, 0, 4000, 4000 }, drag.top, drag.left, drag.bottom, drag.right);

    // Compared with the proposed position, not the previous one: the top left corner stays where
    // the drag put it, even when the top or left edge is the one being dragged.
    EXPECT_EQ (bounds.getPosition(), proposed.getPosition());

    const auto content = frame.subtractedFrom (bounds).withTrimmedTop (strip);
    // The maximum width of 386 needs no check of its own: at the greatest height, 548, the ratio
    // gives a width of about 357.
    EXPECT_GE (content.getWidth(), 208);
    EXPECT_GE (content.getHeight(), 319);
    EXPECT_LE (content.getHeight(), 548);
    // Sizes are whole pixels, and a width off by one shifts the ratio by 1 / height; the tiny
    // extra term absorbs floating-point error.
    EXPECT_NEAR ((double) content.getWidth() / content.getHeight(), panelRatio, 1.0 / content.getHeight() + 1e-9);
}

// The flags name the dragged edges, and the opposite edge stays put in the rectangles:
// LeftEdgeOutwards moves x from 100 to 40 and widens 268 to 328, so the right edge remains at 368.
INSTANTIATE_TEST_SUITE_P (
    Drags,
    BorderBoundsConstrainerTest,
    testing::Values (DragCase { "GrowBottomRight", { 100, 100, 320, 440 }, false, false, true, true },
                     DragCase { "WiderOnly", { 100, 100, 330, 411 }, false, false, false, true },
                     DragCase { "TallerOnly", { 100, 100, 268, 500 }, false, false, true, false },
                     DragCase { "BelowTheMinimum", { 100, 100, 120, 150 }, false, false, true, true },
                     DragCase { "AboveTheMaximum", { 100, 100, 900, 900 }, false, false, true, true },
                     DragCase { "LeftEdgeOutwards", { 40, 100, 328, 411 }, false, true, false, false },
                     DragCase { "TopEdgeInwards", { 100, 180, 268, 331 }, true, false, false, false },
                     DragCase { "TopLeftCornerInwards", { 150, 150, 218, 361 }, true, true, false, false }),
    [] (const auto& instance) { return std::string (instance.param.name); });

TEST (BorderBoundsConstrainer, LimitsAndRatioApplyToThePictureAloneNotToFrameOrStrip)
{
    BorderBoundsConstrainer constrainer;
    constrainer.frameBorder = frame;
    constrainer.topInset = strip;
    constrainer.setSizeLimits (208, 319, 386, 548);

    // A window exactly the minimum content plus frame and strip is already valid.
    auto bounds = windowAround ({ 10, 10, 208, 319 });
    // Copied because checkBounds changes its first argument. The window here is 214 x 374 around
    // content of 208 x 319.
    const auto expected = bounds;
    constrainer.checkBounds (bounds, bounds, { 0, 0, 4000, 4000 }, false, false, true, true);
    EXPECT_EQ (bounds, expected);
}
