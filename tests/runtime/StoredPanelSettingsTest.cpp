/*
 * Checks how three panel settings travel between DeviceSettings and the text values of a
 * juce::PropertySet. One suite hands StoredPanelSettings::read a single stored key at a time and
 * looks at all three results, so a refused value must fall back without disturbing the other two.
 * Another writes whole settings, compares the exact text and reads it back. The last pins the
 * limits of the integer parser wholeNumber.
 */
#include "runtime/StoredPanelSettings.h"

#include <gtest/gtest.h>

namespace
{
struct StoredCase
{
    const char* key;
    const char* text;
    // The three expectations describe the whole result. In a case about one key, the other two
    // hold what read gives for absent keys: input 0, phantom off, the virtual pair.
    int input;
    bool phantom;
    bool loop;
};

// GoogleTest finds this through the namespace of StoredCase, so the two must stay together. The
// quotes make the leading space of " 1" visible in a failure.
void PrintTo (const StoredCase& c, std::ostream* os)
{
    *os << c.key << "=\"" << c.text << "\"";
}

class StoredPanelSettingsTest : public testing::TestWithParam<StoredCase>
{
};

TEST_P (StoredPanelSettingsTest, OnlyTheValuesThePanelWritesCount)
{
    const auto& c = GetParam();
    juce::PropertySet file;
    file.setValue (c.key, juce::String (c.text));

    const auto stored = StoredPanelSettings::read (file);

    EXPECT_EQ (codeOf (stored.input), c.input);
    EXPECT_EQ (stored.phantomPower, c.phantom);
    EXPECT_EQ (stored.loopback, c.loop ? Loopback::virtualPair : Loopback::hardwarePair);
}

// The large numbers catch a parser that cuts to 32 bits: 4294967297 and -4294967295 would both
// become 1, and 4294967296 would become 0. The expected results differ from those wrapped values,
// so such a parser fails here.
INSTANTIATE_TEST_SUITE_P (
    Values,
    StoredPanelSettingsTest,
    testing::Values (StoredCase { "phantom_power", "1", 0, true, true },
                     StoredCase { "phantom_power", "0", 0, false, true },
                     StoredCase { "phantom_power", "-1", 0, false, true },
                     StoredCase { "phantom_power", "7", 0, false, true },
                     StoredCase { "phantom_power", "99999999999999999999", 0, false, true },
                     StoredCase { "phantom_power", "4294967297", 0, false, true },
                     StoredCase { "phantom_power", " 1", 0, false, true },
                     StoredCase { "phantom_power", "1.0", 0, false, true },
                     StoredCase { "phantom_power", "true", 0, false, true },
                     StoredCase { "input_select", "3", 3, false, true },
                     StoredCase { "input_select", "4", 0, false, true },
                     StoredCase { "input_select", "-4294967295", 0, false, true },
                     StoredCase { "input_select", "4294967297", 0, false, true },
                     StoredCase { "input_select", "2x", 0, false, true },
                     StoredCase { "input_loop", "0", 0, false, false },
                     StoredCase { "input_loop", "-1", 0, false, true },
                     StoredCase { "input_loop", "4294967296", 0, false, true },
                     StoredCase { "input_loop", "-", 0, false, true }));

TEST (StoredPanelSettingsWriteTest, StoresEachSettingAsTheIntegerFilesHoldAndReadsItBack)
{
    struct Case
    {
        DeviceSettings written;
        const char *input, *phantom, *loop;
        // Kept apart from written because Loopback::none does not survive the round trip.
        Loopback readBack;
    };

    const Case cases[] = {
        { { InputSource::micHiZ, true, Loopback::hardwarePair }, "3", "1", "0", Loopback::hardwarePair },
        { { InputSource::hiZ, false, Loopback::virtualPair }, "2", "0", "1", Loopback::virtualPair },
        // No pair selected yet: stored as such, and the restore selects the virtual pair.
        { { InputSource::line, false, Loopback::none }, "0", "0", "-1", Loopback::virtualPair },
    };

    for (const auto& c : cases)
    {
        juce::PropertySet file;
        StoredPanelSettings::write (c.written, file);

        EXPECT_EQ (file.getValue ("input_select"), c.input);
        EXPECT_EQ (file.getValue ("phantom_power"), c.phantom);
        EXPECT_EQ (file.getValue ("input_loop"), c.loop);
        EXPECT_EQ (StoredPanelSettings::read (file), (DeviceSettings { c.written.input, c.written.phantomPower, c.readBack }))
            << "input_loop " << c.loop;
    }
}

TEST (StoredPanelSettingsWholeNumberTest, TakesTheWholeIntRangeAndNothingBeyond)
{
    EXPECT_EQ (StoredPanelSettings::wholeNumber ("2147483647"), 2147483647);
    EXPECT_EQ (StoredPanelSettings::wholeNumber ("-2147483648"), std::numeric_limits<int>::min());
    EXPECT_EQ (StoredPanelSettings::wholeNumber ("2147483648"), std::nullopt);
    EXPECT_EQ (StoredPanelSettings::wholeNumber ("-2147483649"), std::nullopt);
    // The value is 1, but in eleven digits where an int needs at most ten, so a parser that judged
    // by value alone would take it.
    EXPECT_EQ (StoredPanelSettings::wholeNumber ("00000000001"), std::nullopt) << "longer than any int the panel writes";
}
} // namespace
