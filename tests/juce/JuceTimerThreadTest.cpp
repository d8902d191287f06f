#include <chrono>
#include <functional>
#include <thread>

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "support/Dispatch.h"

// JUCE's timer thread as the build patches it (cmake/juce/juce_Timer.patch): it sleeps until the first
// timer is due, however far off, so a timer started or brought forward meanwhile must wake it, and
// must still wait out its whole interval.
namespace
{
using Clock = std::chrono::steady_clock;

struct CallbackTimer : juce::Timer
{
    std::function<void()> onCall;
    void timerCallback() override { onCall(); }
};
} // namespace

TEST (JuceTimerThread, ATimerStartedWhileTheThreadSleepsTowardsALaterOneComesAfterItsIntervalNotTheOthers)
{
    struct Case
    {
        const char* what;
        bool restartsARunningTimer;
    };

    for (const auto& c : { Case { "a timer started anew", false },
                           Case { "a running timer started again with a shorter interval", true } })
    {
        SCOPED_TRACE (c.what);
        CallbackTimer distant, timer;
        distant.onCall = [] {};
        distant.startTimer (20000);

        double firedAfter = -1;
        auto start = Clock::now();
        timer.onCall = [&]
        {
            timer.stopTimer();
            firedAfter = millisecondsSince (start);
        };

        if (c.restartsARunningTimer)
            timer.startTimer (10000);

        // Long enough for the thread to be asleep until the distant timer.
        std::this_thread::sleep_for (std::chrono::milliseconds (400));
        start = Clock::now();
        timer.startTimer (100);

        ASSERT_TRUE (dispatchUntil ([&] { return firedAfter >= 0; }, 5000)) << "left to the later timer's time";
        EXPECT_GE (firedAfter, 100.0) << "the time the thread slept was taken off the interval";
        EXPECT_LT (firedAfter, withSlack (1000.0));
    }
}

TEST (JuceTimerThread, ApproximateMillisecondCounterStaysCurrentWhileNoTimerWakesTheThread)
{
    dispatchFor (10);
    std::this_thread::sleep_for (std::chrono::milliseconds (500));

    const auto approximate = juce::Time::getApproximateMillisecondCounter();
    const auto exact = juce::Time::getMillisecondCounter();

    // JUCE promises no more than 100 ms of difference.
    EXPECT_LE (exact - approximate, 100u);
}
