#include "service/BusPump.h"

#include <poll.h>
#include <time.h>

namespace
{
std::uint64_t monotonicUsec()
{
    timespec now {};
    clock_gettime (CLOCK_MONOTONIC, &now);
    return (std::uint64_t) now.tv_sec * 1'000'000 + (std::uint64_t) now.tv_nsec / 1000;
}

/** A retry for output the socket would not take yet: the daemon reads its clients continually. */
constexpr int writeRetryMs = 5;
} // namespace

BusPump::BusPump (sd_bus* served, std::function<void()> onLost)
    : bus (served), lost (std::move (onLost)),
      watch (std::make_unique<events::DescriptorWatch> (sd_bus_get_fd (bus), [this] { serve(); }))
{
    // Calls made before the loop ran may have read messages into sd-bus's own queue already, where the
    // descriptor no longer tells of them.
    startTimer (1);
}

BusPump::~BusPump() = default;

void BusPump::sent()
{
    if (watch != nullptr)
        schedule();
}

void BusPump::serve()
{
    for (;;)
    {
        const int result = sd_bus_process (bus, nullptr);

        if (result < 0)
        {
            stopTimer();
            watch.reset();
            if (lost)
                lost();
            return;
        }

        if (result == 0)
            break;
    }

    schedule();
}

void BusPump::schedule()
{
    if ((sd_bus_get_events (bus) & POLLOUT) != 0)
    {
        startTimer (writeRetryMs);
        return;
    }

    std::uint64_t deadline = UINT64_MAX;
    if (sd_bus_get_timeout (bus, &deadline) < 0 || deadline == UINT64_MAX)
    {
        stopTimer();
        return;
    }

    const auto now = monotonicUsec();
    startTimer (deadline > now ? juce::jmax (1, (int) ((deadline - now + 999) / 1000)) : 1);
}

void BusPump::timerCallback()
{
    stopTimer();
    serve();
}
