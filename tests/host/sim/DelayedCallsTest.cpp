/*
 * Runs sim::DelayedCalls on real time by dispatching until the expected work has run. Each piece
 * of work records its name and how far past its deadline it ran.
 */
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/sim/DelayedCalls.h"
#include "support/Dispatch.h"

namespace
{
using Clock = std::chrono::steady_clock;

TEST (DelayedCalls, RunsEachNoEarlierThanItsDelayInDeadlineOrderAndTakesMoreFromWork)
{
    sim::DelayedCalls calls;
    std::vector<std::string> ran;
    std::vector<double> lateness;
    const auto start = Clock::now();

    const auto note = [&] (std::string name, double delayMs)
    {
        // The name and delay are captured by value because they are parameters, gone by the time
        // the work runs.
        return [&, name, delayMs]
        {
            ran.push_back (name);
            lateness.push_back (millisecondsSince (start) - delayMs);
        };
    };

    calls.after (200, note ("200", 200));
    calls.after (20, note ("20 first", 20));
    calls.after (20, note ("20 second", 20));
    calls.after (0, [&]
                 {
                     ran.push_back ("0");
                     // This delay counts from now, so the time already elapsed is added: work
                     // running at 3 ms expects this call no earlier than 33 ms.
                     calls.after (30, note ("30 from work", 30 + millisecondsSince (start)));
                 });

    ASSERT_TRUE (dispatchUntil ([&] { return ran.size() == 5; }));
    EXPECT_EQ (ran, (std::vector<std::string> { "0", "20 first", "20 second", "30 from work", "200" }));

    for (const auto late : lateness)
        EXPECT_GE (late, 0.0) << "ran before its deadline";
}

TEST (DelayedCalls, WorkStillPendingWhenTheyGoIsDropped)
{
    int ran = 0;
    {
        sim::DelayedCalls calls;
        calls.after (10, [&] { ++ran; });
    }

    // Waits well past the 10 ms deadline, so work that outlived its owner would show in ran.
    dispatchFor (60);
    EXPECT_EQ (ran, 0);
}
} // namespace
