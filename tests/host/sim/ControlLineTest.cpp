/*
 * Tests the text side of the simulator's control input in the order a line goes through it: raw
 * bytes are cut into lines, a line is parsed into a command, and one that is ignored is told on a
 * stream. Each stage is tested alone, with strings and time points passed in, so no FIFO, running
 * simulator or waiting is needed. The parser is tested twice: a table of lines says which it
 * accepts, then the status command is checked for the settings it yields.
 */
#include "host/sim/ControlCommand.h"
#include "host/sim/ControlLineSplitter.h"
#include "host/sim/IgnoredCommandNotice.h"

#include <gtest/gtest.h>

#include <sstream>
#include <utility>

namespace
{
using sim::ControlLineSplitter;
using Lines = std::vector<std::pair<std::string, bool>>;

// Feeds all chunks to one splitter, so a line begun in one chunk can end in a later one. Each call
// starts with a fresh splitter, and text left without a newline at the end does not show in the
// result.
Lines split (const std::vector<std::string>& chunks)
{
    Lines lines;
    ControlLineSplitter splitter ([&] (const std::string& line, bool tooLong) { lines.emplace_back (line, tooLong); });

    for (const auto& chunk : chunks)
        splitter.feed (chunk.data(), chunk.size());

    return lines;
}

TEST (ControlLineSplitter, CutsLinesAcrossReadsAndDropsWhatIsTooLong)
{
    const auto limit = ControlLineSplitter::maxLineLength;
    // The longest line that still passes whole; a single byte more makes it too long.
    const std::string full (limit, 'a');

    // "unp" and "lug" join into one line and the carriage return before the newline is dropped. A
    // lone newline gives an empty line, while "wake" never ends and so is not handed over.
    EXPECT_EQ (split ({ "plug\nunp", "lug\r\n", "\n", "wake" }), (Lines { { "plug", false }, { "unplug", false }, { "", false } }));
    EXPECT_EQ (split ({ full + "\nplug\n" }), (Lines { { full, false }, { "plug", false } }));
    // Reaching the limit must not count as passing it, even when the newline comes only with the
    // next read.
    EXPECT_EQ (split ({ full, "\n" }), (Lines { { full, false } }));

    // Told once, when the limit is passed, however much more follows before the newline.
    std::vector<std::string> endless (64, std::string (1 << 20, 'x'));
    EXPECT_EQ (split (endless), (Lines { { std::string (limit, 'x'), true } }));

    // "yyy" still belongs to the endless line and is dropped with it; cutting starts again after
    // the newline.
    endless.push_back ("yyy\nplug\n");
    EXPECT_EQ (split (endless), (Lines { { std::string (limit, 'x'), true }, { "plug", false } }));
    // One byte over: the line comes cut to the limit and flagged, without the "b".
    EXPECT_EQ (split ({ full + "b\nwake\n" }), (Lines { { full, true }, { "wake", false } }));
}

TEST (IgnoredCommandNotice, EscapesEverythingThatIsNotPrintableAscii)
{
    EXPECT_EQ (sim::IgnoredCommandNotice::escaped ("plug 1"), "plug 1");
    // Control bytes become visible text, so a terminal showing the notice prints the sequence
    // instead of obeying it.
    EXPECT_EQ (sim::IgnoredCommandNotice::escaped ("\x1b]0;owned\x07\x1b[2J"), "\\x1b]0;owned\\x07\\x1b[2J");
    // The length of 8 is given because the string holds a zero byte, where a plain literal would
    // end. Quote and backslash get a backslash, and the two UTF-8 bytes are escaped one by one.
    EXPECT_EQ (sim::IgnoredCommandNotice::escaped (std::string ("a\0b\"\\\xc3\xa9\x7f", 8)), "a\\x00b\\\"\\\\\\xc3\\xa9\\x7f");
}

TEST (IgnoredCommandNotice, SaysSoAFewTimesASecondAndCountsTheRest)
{
    std::ostringstream out;
    sim::IgnoredCommandNotice notice (out);
    const auto start = sim::IgnoredCommandNotice::Clock::now();

    // The calls are 100 microseconds apart, so the last falls at 99.9 ms, too soon after the first
    // for a second notice.
    for (int i = 0; i < 1000; ++i)
        notice.ignored ("bogus " + std::to_string (i), false, start + std::chrono::microseconds (i * 100));

    // At 300 ms a notice is due again. It carries the count of those held back: 1000 calls less
    // the one written is 999.
    notice.ignored (std::string (5000, 'z'), true, start + std::chrono::milliseconds (300));

    std::vector<std::string> lines;
    std::istringstream written (out.str());
    for (std::string line; std::getline (written, line);)
        lines.push_back (line);

    ASSERT_EQ (lines.size(), 2u);
    EXPECT_EQ (lines[0], "Ostrel simulator: ignored the command \"bogus 0\"");
    // Of the 5000 characters only 200 are quoted, with dots after the closing quote to mark the
    // cut.
    EXPECT_EQ (lines[1], "Ostrel simulator: ignored a command line longer than 4096 bytes \"" + std::string (200, 'z')
                             + "\"... (and 999 more lines ignored since the last notice)");
}

struct ParseCase
{
    const char* line;
    bool valid;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ParseCase; without it a failing case would be shown as raw bytes.
void PrintTo (const ParseCase& c, std::ostream* os)
{
    *os << '"' << c.line << '"';
}

class ControlCommandParse : public testing::TestWithParam<ParseCase>
{
};

TEST_P (ControlCommandParse, TakesOnlyValuesTheSimulatorCanCarryOut)
{
    EXPECT_EQ (sim::ControlCommand::parse (GetParam().line).has_value(), GetParam().valid);
}

// The numbers probe different bounds: 1e300 fits a double but not a float, 1e999 not even a
// double, and 1e18 is beyond an int. Words are matched by case, outer spaces are ignored, and a
// missing or extra word refuses the line.
INSTANTIATE_TEST_SUITE_P (Lines,
                          ControlCommandParse,
                          testing::Values (ParseCase { "plug", true },
                                           ParseCase { "mark", true },
                                           ParseCase { "mark 1", false },
                                           ParseCase { " status mic/hi-z on hardware ", true },
                                           ParseCase { "status line off virtual", true },
                                           ParseCase { "status 1 0 1", false },
                                           ParseCase { "status MIC on virtual", false },
                                           ParseCase { "status mic on", false },
                                           ParseCase { "status mic on virtual virtual", false },
                                           ParseCase { "status mic 1 virtual", false },
                                           ParseCase { "status mic on none", false },
                                           ParseCase { "status hiz on virtual", false },
                                           ParseCase { "volume 1 -12.5", true },
                                           ParseCase { "volume 1 1e300", false },
                                           ParseCase { "volume 1 1e999", false },
                                           ParseCase { "audio-delay 60000", true },
                                           ParseCase { "audio-delay 1e18", false },
                                           ParseCase { "profile pro", true },
                                           ParseCase { "profile 2", false },
                                           ParseCase { "profile duplex off", false },
                                           ParseCase { "rate 48000", true },
                                           ParseCase { "rate inf", false },
                                           ParseCase { "mute 1 1", false },
                                           ParseCase { "plug\x1b[2J", false },
                                           ParseCase { "", false }));
TEST (ControlCommandStatus, SaysEachSettingInThePanelsWords)
{
    struct Case
    {
        const char* line;
        DeviceSettings status;
    };

    const Case cases[] = {
        { "status line off virtual", { InputSource::line, false, Loopback::virtualPair } },
        { "status mic on hardware", { InputSource::mic, true, Loopback::hardwarePair } },
        { "status hi-z off hardware", { InputSource::hiZ, false, Loopback::hardwarePair } },
        { "status mic/hi-z on virtual", { InputSource::micHiZ, true, Loopback::virtualPair } },
    };

    for (const auto& c : cases)
    {
        const auto command = sim::ControlCommand::parse (c.line);
        // Must stop the test here, since the lines below dereference the optional.
        ASSERT_TRUE (command.has_value()) << c.line;
        EXPECT_EQ (command->kind, sim::ControlCommand::Kind::status);
        EXPECT_EQ (command->status, c.status) << c.line;
    }
}
} // namespace
