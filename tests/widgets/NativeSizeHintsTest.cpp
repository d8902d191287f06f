#include "widgets/NativeSizeHints.h"

#include <gtest/gtest.h>

namespace
{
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

INSTANTIATE_TEST_SUITE_P (Ratios, AspectFraction,
                          testing::Values (FractionCase { 268.0 / 411.0, { 268, 411 } },
                                           FractionCase { (double) (161.0f / 172.0f), { 161, 172 } },
                                           FractionCase { 0.5, { 1, 2 } },
                                           FractionCase { 2.0, { 2, 1 } },
                                           FractionCase { 1.0 / 3.0, { 1, 3 } }),
                          [] (const testing::TestParamInfo<FractionCase>& info)
                          { return std::to_string (info.param.expected.x) + "to" + std::to_string (info.param.expected.y); });

TEST (NativeSizeHints, AddTheStripToTheContentsLimitsAndLeaveItOutOfTheRatio)
{
    BorderBoundsConstrainer constrainer;
    constrainer.topInset = 24;
    constrainer.frameBorder = { 28, 2, 3, 4 };
    constrainer.setFixedAspectRatio (268.0 / 411.0);
    constrainer.setSizeLimits (208, 319, 386, 548);

    const NativeSizeHints expected { { 208, 343 }, { 386, 572 }, { 0, 24 }, { 268, 411 } };
    EXPECT_EQ (NativeSizeHints::allowedBy (constrainer), expected);
}

TEST (NativeSizeHints, GiveNoRatioWithoutAFixedOneAndTheSameMinimumAndMaximumForAFixedSize)
{
    BorderBoundsConstrainer constrainer;
    constrainer.setSizeLimits (214, 229, 322, 344);

    EXPECT_EQ (NativeSizeHints::allowedBy (constrainer).aspect, juce::Point<int>());
    const NativeSizeHints fixed { { 531, 212 }, { 531, 212 }, {}, {} };
    EXPECT_EQ (NativeSizeHints::fixed ({ 531, 212 }), fixed);
}
} // namespace
