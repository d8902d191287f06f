/*
 * Checks the bookkeeping of timer deadlines without running a timer: the callbacks passed in only
 * note the interval they are given. One test asks about a deadline until it has passed, the other
 * compares the deadlines of several timers.
 */
#include <algorithm>
#include <climits>
#include <vector>

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include "panel/TimerDeadlines.h"

TEST (TimerDeadlines, ACallbackIsEarlyUntilTheDeadlineHoweverLittleIsLeftAndIsReArmedForTheRest)
{
    TimerDeadlines deadlines;
    int started = 0, shortest = INT_MAX;
    const auto start = [&] (int milliseconds) { started = milliseconds; };
    const auto rearm = [&] (int milliseconds) { shortest = std::min (shortest, milliseconds); };

    EXPECT_FALSE (deadlines.rearmIfEarly (7, rearm)) << "a timer never started has no deadline";

    // Read before the start, so the time measured can't fall short of the 30 ms through the order
    // of the calls.
    const auto before = juce::Time::getMillisecondCounterHiRes();
    deadlines.start (7, 30.0, start);
    EXPECT_EQ (started, 30);

    // Asked over and over, as callbacks that come early would: the remainder shrinks through the
    // last millisecond, and each early callback re-arms for at least one.
    while (deadlines.rearmIfEarly (7, rearm)) {}

    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - before, 30.0);
    EXPECT_GE (shortest, 1);
}

TEST (TimerDeadlines, TheTimersDueBeforeOneAreGivenEarliestFirst)
{
    TimerDeadlines deadlines;
    const auto start = [] (int) {};

    deadlines.start (1, 20.0, start);
    deadlines.start (2, 0.0, start);
    deadlines.start (3, 10.0, start);
    deadlines.start (4, 500.0, start);

    // Timer 1 is due at 20 ms, after 2 at 0 and 3 at 10 but before 4 at 500. What counts is the
    // order of deadlines, whether or not they have passed.
    EXPECT_EQ (deadlines.passedBefore (1), (std::vector<int> { 2, 3 }));
    EXPECT_EQ (deadlines.passedBefore (2), std::vector<int>());
    EXPECT_EQ (deadlines.passedBefore (9), std::vector<int>()) << "a timer never started";

    deadlines.start (2, 30.0, start);
    EXPECT_EQ (deadlines.passedBefore (1), std::vector<int> { 3 }) << "restarting moves a deadline";
}
