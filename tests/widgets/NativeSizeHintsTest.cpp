/*
 * Checks how a constrainer's limits become size hints for a native window. Ratios turn into small
 * whole-number fractions, and content limits are fitted to the ratio before the strip's height is
 * added. The aspect itself describes the content without the strip.
 */
#include "widgets/NativeSizeHints.h"

#include <gtest/gtest.h>

namespace
{
// The ratio is width divided by height, so x of the expected fraction belongs to the width.
struct FractionCase
{
    double ratio;
    juce::Point<int> expected;
};

class AspectFraction : public testing::TestWithParam<FractionCase>
{
};

TEST_P (AspectFraction, IsTheSimplestFractionOfTheRatio)
{
    EXPECT_EQ (aspectFraction (GetParam().ratio), GetParam().expected);
}

// The 161 / 172 case is divided in float and then widened, so it carries float rounding. The
// fraction must be found within a tolerance, as the exact value of that double would need far
// larger terms.
INSTANTIATE_TEST_SUITE_P (Ratios, AspectFraction,
                          testing::Values (FractionCase { 268.0 / 411.0, { 268, 411 } },
                                           FractionCase { (double) (161.0f / 172.0f), { 161, 172 } },
                                           FractionCase { 0.5, { 1, 2 } },
                                           FractionCase { 2.0, { 2, 1 } },
                                           FractionCase { 1.0 / 3.0, { 1, 3 } }),
                          [] (const testing::TestParamInfo<FractionCase>& instance)
                          { return std::to_string (instance.param.expected.x) + "to" + std::to_string (instance.param.expected.y); });

TEST (NativeSizeHints, AddTheStripToTheLimitsAtThePicturesRatioAndLeaveItOutOfTheRatio)
{
    BorderBoundsConstrainer constrainer;
    constrainer.topInset = 24;
    // None of these border widths appears in the expected hints; only the top inset does, as 319 +
    // 24 = 343 and 548 + 24 = 572.
    constrainer.frameBorder = { 28, 2, 3, 4 };
    constrainer.setFixedAspectRatio (268.0 / 411.0);
    constrainer.setSizeLimits (208, 319, 386, 548);

    // 208 x 319 and 386 x 548 are not at the ratio: 209 x 319 and 357 x 548 are the nearest within.
    const NativeSizeHints expected { { 209, 343 }, { 357, 572 }, { 0, 24 }, { 268, 411 }, { 268, 411 } };
    EXPECT_EQ (NativeSizeHints::allowedBy (constrainer), expected);
}

TEST (NativeSizeHints, GiveNoRatioWithoutAFixedOneAndTheSameMinimumAndMaximumForAFixedSize)
{
    BorderBoundsConstrainer constrainer;
    constrainer.setSizeLimits (214, 229, 322, 344);

    EXPECT_EQ (NativeSizeHints::allowedBy (constrainer).minimum, juce::Point<int> (214, 229));
    EXPECT_EQ (NativeSizeHints::allowedBy (constrainer).maximum, juce::Point<int> (322, 344));
    // An aspect of 0, 0 stands for no ratio, and the limits above then pass through unchanged.
    EXPECT_EQ (NativeSizeHints::allowedBy (constrainer).minimumAspect, juce::Point<int>());
    EXPECT_EQ (NativeSizeHints::allowedBy (constrainer).maximumAspect, juce::Point<int>());
    const NativeSizeHints fixed { { 531, 212 }, { 531, 212 }, {}, {}, {} };
    EXPECT_EQ (NativeSizeHints::fixed ({ 531, 212 }), fixed);
}
} // namespace
