#include <cstdlib>

#include <gtest/gtest.h>

#include "host/sim/SimulatedPlatformOptions.h"

TEST (SimulatedPlatformOptions, TheAudioDelayIsAWholeNumberOfMillisecondsOrNone)
{
    struct Case
    {
        const char* value;
        int delayMs;
    };

    // Anything but digits that fit an int keeps the default of no delay; a number past the int range
    // once wrapped around to a short delay (4294967546 to 250).
    const Case cases[] { { "250", 250 }, { " 250 ", 250 }, { "0", 0 },           { "2147483647", 2147483647 },
                         { "-5", 0 },    { "+5", 0 },      { "2x", 0 },          { "1e3", 0 },
                         { "", 0 },      { "4294967546", 0 } };

    const char* before = std::getenv ("OSTREL_SIM_AUDIO_DELAY_MS");
    const std::string saved = before != nullptr ? before : "";

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        ::setenv ("OSTREL_SIM_AUDIO_DELAY_MS", c.value, 1);
        EXPECT_EQ (sim::SimulatedPlatformOptions::fromEnvironment().audioDelayMs, c.delayMs);
    }

    if (before != nullptr)
        ::setenv ("OSTREL_SIM_AUDIO_DELAY_MS", saved.c_str(), 1);
    else
        ::unsetenv ("OSTREL_SIM_AUDIO_DELAY_MS");
}
