#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>

#include "events/DescriptorWatch.h"

namespace sim
{
/** Work run on the message thread no earlier than its delay, in the order of its deadlines (work due at
    the same moment in the order it was given). A timer descriptor the message loop watches runs it:
    the simulated interface's delays may be fractions of a millisecond, which JUCE's timers round to
    whole ones. Work still pending when this goes is
    dropped. Message thread only. */
class DelayedCalls
{
public:
    DelayedCalls();
    ~DelayedCalls();

    DelayedCalls (const DelayedCalls&) = delete;
    DelayedCalls& operator= (const DelayedCalls&) = delete;

    void after (double delayMs, std::function<void()> work);

private:
    using Clock = std::chrono::steady_clock;

    void runDue();
    void arm();

    const int timer;
    std::multimap<Clock::time_point, std::function<void()>> pending;
    std::unique_ptr<events::DescriptorWatch> watch;
};
} // namespace sim
