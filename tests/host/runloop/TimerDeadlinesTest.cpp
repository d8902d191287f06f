#include <algorithm>
#include <climits>

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include "host/runloop/TimerDeadlines.h"

TEST (TimerDeadlines, ACallbackIsEarlyUntilTheDeadlineHoweverLittleIsLeftAndIsReArmedForTheRest)
{
    runloop::TimerDeadlines deadlines;
    int started = 0, shortest = INT_MAX;
    const auto start = [&] (int milliseconds) { started = milliseconds; };
    const auto rearm = [&] (int milliseconds) { shortest = std::min (shortest, milliseconds); };

    EXPECT_FALSE (deadlines.rearmIfEarly (7, rearm)) << "a timer never started has no deadline";

    const auto before = juce::Time::getMillisecondCounterHiRes();
    deadlines.start (7, 30.0, start);
    EXPECT_EQ (started, 30);

    // Asked over and over, as callbacks that come early would: the remainder shrinks through the
    // last millisecond, and each early callback re-arms for at least one.
    while (deadlines.rearmIfEarly (7, rearm)) {}

    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - before, 30.0);
    EXPECT_GE (shortest, 1);
}
