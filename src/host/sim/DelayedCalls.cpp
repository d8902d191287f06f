#include "host/sim/DelayedCalls.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <sys/timerfd.h>
#include <unistd.h>
#include <vector>

namespace sim
{
DelayedCalls::DelayedCalls()
    : timer (timerfd_create (CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC))
{
    if (timer < 0)
    {
        // Nothing later can be run without it; the simulator goes on without its delayed answers.
        std::cerr << "Ostrel simulator: no timer: " << std::strerror (errno) << std::endl;
        return;
    }

    watch = std::make_unique<events::DescriptorWatch> (timer, [this] { runDue(); });
}

DelayedCalls::~DelayedCalls()
{
    watch.reset();

    if (timer >= 0)
        close (timer);
}

void DelayedCalls::after (double delayMs, std::function<void()> work)
{
    const auto delay = std::chrono::duration<double, std::milli> (std::max (0.0, delayMs));
    pending.emplace (Clock::now() + std::chrono::ceil<Clock::duration> (delay), std::move (work));
    arm();
}

void DelayedCalls::runDue()
{
    std::uint64_t expirations = 0;
    [[maybe_unused]] const auto drained = read (timer, &expirations, sizeof (expirations));

    // Taken out before any of it runs: work may add more.
    std::vector<std::function<void()>> due;
    const auto now = Clock::now();
    const auto end = pending.upper_bound (now);

    for (auto it = pending.begin(); it != end; ++it)
        due.push_back (std::move (it->second));

    pending.erase (pending.begin(), end);
    arm();

    for (auto& work : due)
        work();
}

void DelayedCalls::arm()
{
    if (timer < 0)
        return;

    itimerspec when {};

    if (! pending.empty())
    {
        // steady_clock is CLOCK_MONOTONIC here. A deadline already passed fires at once.
        const auto since = std::chrono::duration_cast<std::chrono::nanoseconds> (pending.begin()->first.time_since_epoch()).count();
        when.it_value.tv_sec = (time_t) (since / 1000000000);
        when.it_value.tv_nsec = (long) (since % 1000000000);
    }

    timerfd_settime (timer, TFD_TIMER_ABSTIME, &when, nullptr);
}
} // namespace sim
