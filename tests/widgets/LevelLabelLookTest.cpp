/*
 * Checks that a label's font height follows from its width: the largest whole height, up to 20, at
 * which a reference text still fits, and 0.1 when none does. Expected widths are measured with the
 * same JUCE fonts, so no pixel widths are fixed here.
 */
#include "widgets/LevelLabelLook.h"

#include <gtest/gtest.h>

namespace
{
float widthOfReferenceText (float fontHeight)
{
    return juce::Font (fontHeight).getStringWidthFloat ("-63.5 dB");
}

float fontHeightForLabelWidth (LevelLabelLook& look, int width)
{
    juce::Label label;
    label.setSize (width, 26);
    return look.getLabelFont (label).getHeight();
}

TEST (LevelLabelLook, WideLabelGetsTheLargestFont)
{
    ASSERT_GT (widthOfReferenceText (20.0f), 0.0f) << "no font available to measure with";
    LevelLabelLook look;
    EXPECT_EQ (fontHeightForLabelWidth (look, 200), 20.0f);
}

TEST (LevelLabelLook, LabelTooNarrowForAnyFontGetsTheSmallestHeight)
{
    ASSERT_GT (widthOfReferenceText (1.0f), 0.0f) << "no font available to measure with";
    LevelLabelLook look;
    EXPECT_FLOAT_EQ (fontHeightForLabelWidth (look, 0), 0.1f);
}

TEST (LevelLabelLook, EachLabelGetsTheLargestWholeHeightThatFitsItsWidth)
{
    // One look serves the three widths, narrower and then wider, so a height carried over from the
    // previous label would show.
    LevelLabelLook look;

    for (auto width : { 59, 30, 41 })
    {
        const auto height = fontHeightForLabelWidth (look, width);
        EXPECT_EQ (height, std::floor (height));
        // Below the upper limit, the next whole height is a real candidate, so the last check
        // proves that the largest fitting one was taken.
        EXPECT_LT (height, 20.0f) << "label width " << width;
        EXPECT_LE (widthOfReferenceText (height), (float) width);
        EXPECT_GT (widthOfReferenceText (height + 1.0f), (float) width);
    }
}
} // namespace
