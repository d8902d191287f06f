#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "host/linux/LinuxTestSystem.h"
#include "host/linux/LogindPower.h"

namespace
{
using platform::PowerMessage;

struct Received
{
    std::vector<PowerMessage> messages;
    std::vector<std::intptr_t> arguments;
    bool allOnMessageThread = true;

    platform::PowerCallback callback()
    {
        return [this] (PowerMessage message, std::intptr_t argument)
        {
            allOnMessageThread &= juce::MessageManager::existsAndIsCurrentThread();
            messages.push_back (message);
            arguments.push_back (argument);
        };
    }
};

TEST (LogindPower, SleepHoldsTheDelayLockUntilAcknowledgedAndWakeTakesItAgain)
{
    LogindMock logind;
    linuxhost::LogindPower power;
    Received received;

    const auto connection = power.registerForSystemPower (received.callback());
    ASSERT_NE (connection, 0);
    EXPECT_EQ (logind.sleepDelayInhibitors(), 1);

    logind.prepareForSleep (true);
    ASSERT_TRUE (dispatchUntil ([&] { return received.messages.size() == 1; }));
    EXPECT_EQ (received.messages[0], PowerMessage::systemWillSleep);
    dispatchFor (50);
    EXPECT_EQ (logind.sleepDelayInhibitors(), 1) << "released before the acknowledgement";

    power.allowPowerChange (connection, received.arguments[0]);
    ASSERT_TRUE (dispatchUntil ([&] { return logind.sleepDelayInhibitors() == 0; }));

    logind.prepareForSleep (false);
    ASSERT_TRUE (dispatchUntil ([&] { return received.messages.size() == 3; }));
    EXPECT_EQ (received.messages[1], PowerMessage::systemWillPowerOn);
    EXPECT_EQ (received.messages[2], PowerMessage::systemHasPoweredOn);
    EXPECT_EQ (logind.sleepDelayInhibitors(), 1);
    EXPECT_TRUE (received.allOnMessageThread);

    // An acknowledgement of the sleep that is over leaves the new lock alone.
    power.allowPowerChange (connection, received.arguments[0]);
    dispatchFor (50);
    EXPECT_EQ (logind.sleepDelayInhibitors(), 1);
}

TEST (LogindPower, ALaterRegistrationReplacesTheEarlierOne)
{
    LogindMock logind;
    linuxhost::LogindPower power;
    Received first, second;

    ASSERT_NE (power.registerForSystemPower (first.callback()), 0);
    ASSERT_NE (power.registerForSystemPower (second.callback()), 0);

    logind.prepareForSleep (true);
    ASSERT_TRUE (dispatchUntil ([&] { return second.messages.size() == 1; }));
    dispatchFor (50);
    EXPECT_TRUE (first.messages.empty());
}

TEST (LogindPower, WithoutSystemBusOrLogindThereIsNoConnectionQuietly)
{
    for (const auto start : { LogindMock::Start::nothing, LogindMock::Start::busOnly })
    {
        SCOPED_TRACE (start == LogindMock::Start::nothing ? "no bus" : "a bus without logind");
        LogindMock absent (start);
        testing::internal::CaptureStderr();
        {
            linuxhost::LogindPower power;
            Received received;
            EXPECT_EQ (power.registerForSystemPower (received.callback()), 0);
            power.allowPowerChange (0, 1);
            dispatchFor (20);
            EXPECT_TRUE (received.messages.empty());
        }
        EXPECT_EQ (testing::internal::GetCapturedStderr(), "");
    }
}
} // namespace
