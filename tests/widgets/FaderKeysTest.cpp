/*
 * Checks, from a table of cases, which value a key press gives a fader with the range -45 to 0 and
 * steps of 3. Each row becomes a test of its own that passes its key and value to
 * faderKeys::valueAfter and compares the result.
 */
#include "widgets/FaderKeys.h"

#include <gtest/gtest.h>

namespace
{
struct KeyCase
{
    const char* name;
    juce::KeyPress key;
    double value;
    // Empty where the key is not a move, which differs from a move that ends at the same value.
    std::optional<double> after;
};

// Lets a failure show the case's name instead of its raw bytes.
void PrintTo (const KeyCase& c, std::ostream* os) { *os << c.name; }

class FaderKeysTest : public testing::TestWithParam<KeyCase>
{
};

TEST_P (FaderKeysTest, MovesInStepsAndPagesWithinTheRange)
{
    const auto& c = GetParam();
    EXPECT_EQ (faderKeys::valueAfter (c.key, c.value, { -45.0, 0.0 }, 3.0), c.after);
}

const juce::ModifierKeys none;
const juce::ModifierKeys shift { juce::ModifierKeys::shiftModifier };
const juce::ModifierKeys ctrl { juce::ModifierKeys::ctrlModifier };

// A page is four steps, 12 in value: -36 goes to -24, while -3 + 12 = 9 stops at 0 and -39 - 12 =
// -51 stops at -45. An arrow at the end of the range still returns a value. The names become test
// names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P (
    Cases, FaderKeysTest,
    testing::Values (KeyCase { "UpOneStep", juce::KeyPress (juce::KeyPress::upKey), -12.0, -9.0 },
                     KeyCase { "RightAsUp", juce::KeyPress (juce::KeyPress::rightKey), -12.0, -9.0 },
                     KeyCase { "DownOneStep", juce::KeyPress (juce::KeyPress::downKey), -12.0, -15.0 },
                     KeyCase { "LeftAsDown", juce::KeyPress (juce::KeyPress::leftKey), -12.0, -15.0 },
                     KeyCase { "PageUpFourSteps", juce::KeyPress (juce::KeyPress::pageUpKey), -36.0, -24.0 },
                     KeyCase { "PageDownFourSteps", juce::KeyPress (juce::KeyPress::pageDownKey), -12.0, -24.0 },
                     KeyCase { "PageUpStopsAtTheTop", juce::KeyPress (juce::KeyPress::pageUpKey), -3.0, 0.0 },
                     KeyCase { "PageDownStopsAtTheBottom", juce::KeyPress (juce::KeyPress::pageDownKey), -39.0, -45.0 },
                     KeyCase { "DownAtTheBottomStays", juce::KeyPress (juce::KeyPress::downKey), -45.0, -45.0 },
                     KeyCase { "UpAtTheTopStays", juce::KeyPress (juce::KeyPress::upKey), 0.0, 0.0 },
                     KeyCase { "HomeToTheBottom", juce::KeyPress (juce::KeyPress::homeKey), -12.0, -45.0 },
                     KeyCase { "EndToTheTop", juce::KeyPress (juce::KeyPress::endKey), -12.0, 0.0 },
                     KeyCase { "ShiftedArrowIsNotAMove", juce::KeyPress (juce::KeyPress::upKey, shift, 0), -12.0, std::nullopt },
                     KeyCase { "ControlHomeIsNotAMove", juce::KeyPress (juce::KeyPress::homeKey, ctrl, 0), -12.0, std::nullopt },
                     KeyCase { "TabIsNotAMove", juce::KeyPress (juce::KeyPress::tabKey), -12.0, std::nullopt },
                     KeyCase { "ALetterIsNotAMove", juce::KeyPress ('m', none, 'm'), -12.0, std::nullopt }),
    [] (const testing::TestParamInfo<KeyCase>& instance) { return std::string (instance.param.name); });
} // namespace
