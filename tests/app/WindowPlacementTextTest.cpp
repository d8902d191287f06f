/*
 * Checks which texts are read as a window placement. Each case pairs a text with the placement it
 * should give, written back as text, or with nothing if it must be refused.
 */
#include "app/WindowPlacementText.h"

#include <gtest/gtest.h>

namespace
{
struct PlacementCase
{
    const char* text;
    // Empty when the text must be refused.
    std::optional<juce::String> placement;
};

// The quotes make leading and trailing blanks visible in a failure message.
void PrintTo (const PlacementCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class WindowPlacementTextTest : public testing::TestWithParam<PlacementCase>
{
};

TEST_P (WindowPlacementTextTest, ReadsOnlyFourWholeNumbers)
{
    const auto& c = GetParam();
    // Read from a file, the text may hold any bytes, malformed UTF-8 too.
    const auto parsed = WindowPlacementText::parse (juce::String::fromUTF8 (c.text));

    // Fatal on a mismatch, because the comparison below dereferences both optionals.
    ASSERT_EQ (parsed.has_value(), c.placement.has_value());

    if (parsed)
    {
        EXPECT_EQ (parsed->toString(), *c.placement);
    }
}

// The form is strict: one optional "fs " in front, single spaces, no blanks around, no plus sign,
// and a size above zero, while the position may be negative. 4294967396 is 2^32 + 100 and would
// pass as 100 if it wrapped to 32 bits. 2147483647 fits an int, but adding the width 268 to it
// would overflow. The last literal is split because a hex escape would otherwise take in the
// digits after it.
INSTANTIATE_TEST_SUITE_P (Texts,
                          WindowPlacementTextTest,
                          testing::Values (PlacementCase { "100 120 268 435", juce::String ("100 120 268 435") },
                                           PlacementCase { "-1920 -40 208 343", juce::String ("-1920 -40 208 343") },
                                           PlacementCase { "fs 100 120 268 435", juce::String ("100 120 268 435") },
                                           PlacementCase { "", std::nullopt },
                                           PlacementCase { "1e9 1e9", std::nullopt },
                                           PlacementCase { "1e9 1e9 268 435", std::nullopt },
                                           PlacementCase { "100 120 268", std::nullopt },
                                           PlacementCase { "100 120 268 435 7", std::nullopt },
                                           PlacementCase { "100  120 268 435", std::nullopt },
                                           PlacementCase { " 100 120 268 435", std::nullopt },
                                           PlacementCase { "100 120 268 435\n", std::nullopt },
                                           PlacementCase { "fs", std::nullopt },
                                           PlacementCase { "fs fs 100 120 268 435", std::nullopt },
                                           PlacementCase { "100 120 0 435", std::nullopt },
                                           PlacementCase { "100 120 268 -435", std::nullopt },
                                           PlacementCase { "2147483647 0 268 435", std::nullopt },
                                           PlacementCase { "4294967396 120 268 435", std::nullopt },
                                           PlacementCase { "+100 120 268 435", std::nullopt },
                                           PlacementCase { "100.5 120 268 435", std::nullopt },
                                           PlacementCase { "fs 100\xa0" "120 \xd3\xb6\x02", std::nullopt }));
} // namespace
