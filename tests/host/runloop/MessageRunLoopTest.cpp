/*
 * Checks the run loop of JUCE's message thread, and a restartable timer, with the test thread
 * acting as the message thread. Timers, sources and performed functions get their turn only while
 * a test drives the loop through run(), runFor(), runOnce() or dispatchUntil(). Callbacks
 * therefore run on the thread that checks their results, and plain locals are enough for most
 * flags. The tests share one main loop, so work left over from one can surface in the next.
 */
#include <chrono>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "platform/RunLoop.h"
#include "host/runloop/DeadlineTimer.h"
#include "support/Dispatch.h"

namespace
{
using Clock = std::chrono::steady_clock;
} // namespace

TEST (MessageRunLoop, IsTheCurrentLoopOnTheMessageThread)
{
    EXPECT_EQ (&platform::RunLoop::current(), &platform::RunLoop::main());
}

TEST (MessageRunLoop, OneShotTimerStartedAfterIdlenessFiresNoEarlierThanItsDelay)
{
    // JUCE's timer thread, idle for a second, would fire a new timer up to 100 ms early.
    std::this_thread::sleep_for (std::chrono::seconds (1));

    auto& loop = platform::RunLoop::main();
    const auto start = Clock::now();
    double firedAfter = -1;
    // The delay is in seconds while firedAfter is in milliseconds, so 0.1 must give at least 100.
    // The initial -1 means not fired yet, as elapsed time is not negative.
    loop.addTimer (0.1, [&] { firedAfter = millisecondsSince (start); });

    ASSERT_TRUE (dispatchUntil ([&] { return firedAfter >= 0; }));
    EXPECT_GE (firedAfter, 100.0);
    EXPECT_LT (firedAfter, 400.0);
}

TEST (MessageRunLoop, CancelledTimerNeverFires)
{
    auto& loop = platform::RunLoop::main();
    bool fired = false, later = false;
    loop.cancelTimer (loop.addTimer (0.02, [&] { fired = true; }));
    // Acts as a clock: once this 60 ms timer has fired, the cancelled one's 20 ms have long
    // passed, and its silence means something.
    loop.addTimer (0.06, [&] { later = true; });

    ASSERT_TRUE (dispatchUntil ([&] { return later; }));
    EXPECT_FALSE (fired);
}

TEST (MessageRunLoop, RunReturnsAfterStopFromAPerformedFunctionOfAnotherThread)
{
    auto& loop = platform::RunLoop::main();
    std::atomic<bool> ran { false };

    std::thread other ([&]
                       {
                           std::this_thread::sleep_for (std::chrono::milliseconds (20));
                           // The function runs on the message thread, so current() there is the
                           // main loop and not one belonging to the thread that queued it.
                           loop.perform ([&] { ran = true; platform::RunLoop::current().stop(); });
                       });
    const auto start = Clock::now();
    loop.run();
    other.join();

    EXPECT_TRUE (ran);
    EXPECT_LT (millisecondsSince (start), 1000.0);
}

TEST (MessageRunLoop, RunForEndsWhenItsTimeHasPassedOrWhenStopped)
{
    auto& loop = platform::RunLoop::main();

    auto start = Clock::now();
    loop.runFor (0.03);
    EXPECT_GE (millisecondsSince (start), 30.0);
    EXPECT_LT (millisecondsSince (start), withSlack (500.0));

    // Queued before runFor() starts, so the stop happens inside it and ends the 5 s run early.
    loop.perform ([&] { loop.stop(); });
    start = Clock::now();
    loop.runFor (5.0);
    EXPECT_LT (millisecondsSince (start), withSlack (500.0));
}

TEST (MessageRunLoop, RunOnceReturnsFalseWhenIdleAndTrueForAPerformedFunction)
{
    auto& loop = platform::RunLoop::main();
    dispatchUntil ([] { return false; }, 20); // let earlier tests' messages drain
    EXPECT_FALSE (loop.runOnce());

    bool ran = false;
    loop.perform ([&] { ran = true; });
    EXPECT_TRUE (loop.runOnce());
    EXPECT_TRUE (ran);
}

TEST (MessageRunLoop, ReadableSourceIsCalledOnTheMessageThread)
{
    auto& loop = platform::RunLoop::main();
    int fds[2];
    ASSERT_EQ (pipe (fds), 0);

    bool onMessageThread = false;
    int calls = 0;
    const auto source = loop.addReadableSource (fds[0], [&]
                                                {
                                                    char byte;
                                                    // Consumes the byte, since an unread one would keep
                                                    // the pipe readable and calls would pass 1. A failed
                                                    // assertion leaves only this lambda, before calls is
                                                    // raised, so the wait outside then fails too.
                                                    ASSERT_EQ (read (fds[0], &byte, 1), 1);
                                                    onMessageThread = juce::MessageManager::existsAndIsCurrentThread();
                                                    ++calls;
                                                });
    ASSERT_EQ (write (fds[1], "x", 1), 1);
    ASSERT_TRUE (dispatchUntil ([&] { return calls == 1; }));
    EXPECT_TRUE (onMessageThread);

    loop.removeSource (source);
    ASSERT_EQ (write (fds[1], "y", 1), 1);
    // The condition is never true, so this dispatches for the full 50 ms and gives a source that
    // was not removed time to react to the second byte.
    dispatchUntil ([] { return false; }, 50);
    EXPECT_EQ (calls, 1);

    close (fds[0]);
    close (fds[1]);
}

TEST (DeadlineTimer, RestartMovesTheDeadline)
{
    std::this_thread::sleep_for (std::chrono::milliseconds (300));
    auto start = Clock::now();
    double firedAfter = -1;
    runloop::DeadlineTimer timer ([&] { firedAfter = millisecondsSince (start); });

    timer.start (50);
    dispatchUntil ([] { return false; }, 20);
    // The callback captures start by reference, so it measures from the restart.
    start = Clock::now();
    // The first deadline lies about 30 ms after this point (50 minus the 20 already spent). Had it
    // survived the restart, firedAfter would be near 30 and miss the 80 required below.
    timer.start (80);

    ASSERT_TRUE (dispatchUntil ([&] { return firedAfter >= 0; }));
    EXPECT_GE (firedAfter, 80.0);
    EXPECT_FALSE (timer.isRunning());
}
