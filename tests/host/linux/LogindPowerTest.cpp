/*
 * Tests that a resume reaches the backend's wake callback once and on the message thread, with the
 * mocked logind sending the signals. The fixture builds the mock before the power object, so that
 * the latter connects to the private bus, and SetUp waits until its match rule is known there,
 * since a signal sent earlier would be lost. The last test leaves out logind, or the bus as well,
 * and expects silence.
 */
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "host/linux/LogindMock.h"
#include "host/linux/LogindPower.h"
#include "support/Dispatch.h"

namespace
{
struct Wakes
{
    int count = 0;
    bool allOnMessageThread = true;

    // The returned function keeps a pointer to this object, so the count is read here and not from
    // a copy.
    std::function<void()> callback()
    {
        return [this]
        {
            allOnMessageThread &= juce::MessageManager::existsAndIsCurrentThread();
            ++count;
        };
    }
};

/** logind and the backend's power, listening. */
struct LogindWake : testing::Test
{
    void SetUp() override { ASSERT_TRUE (dispatchUntil ([this] { return logind.sleepListeners() == 1; })); }

    void sleepAndWake()
    {
        logind.prepareForSleep (true);
        logind.prepareForSleep (false);
    }

    LogindMock logind;
    linuxhost::LogindPower power;
};

TEST_F (LogindWake, EachResumeIsOneWakeOnTheMessageThreadAndNothingComesBeforeSleep)
{
    Wakes wakes;
    power.setWakeCallback (wakes.callback());

    // The bus keeps the signals' order: a notice for the sleep would come before the wake's.
    for (int resume = 1; resume <= 2; ++resume)
    {
        SCOPED_TRACE (resume);
        sleepAndWake();
        ASSERT_TRUE (dispatchUntil ([&] { return wakes.count >= resume; }));
        // The wait ends at this count or above, so a call made for the sleep as well shows here
        // or, if it comes later, in the final count of 2.
        EXPECT_EQ (wakes.count, resume);
    }

    logind.prepareForSleep (true);
    dispatchFor (100);
    EXPECT_EQ (wakes.count, 2);
    EXPECT_TRUE (wakes.allOnMessageThread);
    // The panel does nothing before sleep, so it never delays one.
    EXPECT_EQ (logind.inhibitors(), 0);
}

TEST_F (LogindWake, ALaterCallbackReplacesTheEarlierAndAnEmptyOneTellsNothing)
{
    Wakes first, second;
    power.setWakeCallback (first.callback());
    power.setWakeCallback (second.callback());

    sleepAndWake();
    ASSERT_TRUE (dispatchUntil ([&] { return second.count == 1; }));
    EXPECT_EQ (first.count, 0);

    power.setWakeCallback ({});
    sleepAndWake();
    dispatchFor (100);
    // The one call is the second callback's from the first resume; the resume after the empty
    // callback was set adds none.
    EXPECT_EQ (first.count + second.count, 1);
}

TEST (LogindAbsent, WithoutSystemBusOrLogindNothingIsToldQuietly)
{
    for (const auto start : { LogindMock::Start::nothing, LogindMock::Start::busOnly })
    {
        SCOPED_TRACE (start == LogindMock::Start::nothing ? "no bus" : "a bus without logind");
        LogindMock absent (start);
        testing::internal::CaptureStderr();
        {
            // The inner scope ends the power object before the captured text is read, so anything
            // printed while it shuts down is caught too.
            linuxhost::LogindPower power;
            Wakes wakes;
            power.setWakeCallback (wakes.callback());
            dispatchFor (50);
            EXPECT_EQ (wakes.count, 0);
        }
        EXPECT_EQ (testing::internal::GetCapturedStderr(), "");
    }
}
} // namespace
