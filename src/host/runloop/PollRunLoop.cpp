#include "host/runloop/PollRunLoop.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "host/runloop/LiveRunLoops.h"

namespace runloop
{
namespace
{
    double nowMs()
    {
        return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now().time_since_epoch()).count();
    }
} // namespace

PollRunLoop::PollRunLoop()
    : wakeFd (eventfd (0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    LiveRunLoops::add (*this);
}

PollRunLoop::~PollRunLoop()
{
    LiveRunLoops::remove (*this);

    // Waits for a perform() still writing to the descriptor.
    const std::lock_guard<std::mutex> guard (performLock);

    if (wakeFd >= 0)
        close (wakeFd);
}

void PollRunLoop::run()
{
    runFor (std::numeric_limits<double>::infinity());
}

void PollRunLoop::runFor (double seconds)
{
    const auto deadline = nowMs() + std::max (0.0, seconds) * 1000.0;
    bool stopped = false;
    stopFlags.push_back (&stopped);

    // The deadline is looked at after every source too, so that a descriptor that is always ready
    // cannot hold the wait open.
    while (! stopped && nowMs() < deadline)
        handleOne (deadline);

    stopFlags.pop_back();
}

bool PollRunLoop::runOnce()
{
    return handleOne (-std::numeric_limits<double>::infinity());
}

void PollRunLoop::stop()
{
    if (! stopFlags.empty())
        *stopFlags.back() = true;
}

platform::RunLoop::TimerId PollRunLoop::addTimer (double delaySeconds, std::function<void()> callback)
{
    const auto id = nextId++;
    const auto deadline = nowMs() + std::max (0.0, delaySeconds) * 1000.0;
    timers[id] = { deadline, std::move (callback) };
    timerOrder.insert ({ deadline, id });
    return id;
}

void PollRunLoop::cancelTimer (TimerId id)
{
    const auto it = timers.find (id);

    if (it == timers.end())
        return;

    timerOrder.erase ({ it->second.deadlineMs, id });
    timers.erase (it);
}

platform::RunLoop::SourceId PollRunLoop::addReadableSource (int fd, std::function<void()> callback)
{
    const auto id = nextId++;
    sources[id] = { fd, std::make_shared<std::function<void()>> (std::move (callback)) };
    return id;
}

void PollRunLoop::removeSource (SourceId id)
{
    sources.erase (id);
}

void PollRunLoop::perform (std::function<void()> function)
{
    // The wake-up is written under the lock too: once the function is queued it may run, stop the loop
    // and let its thread end and destroy the loop, closing the descriptor.
    const std::lock_guard<std::mutex> guard (performLock);
    performed.push_back (std::move (function));

    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = write (wakeFd, &one, sizeof (one));
}

bool PollRunLoop::runDueTimer()
{
    if (timerOrder.empty() || timerOrder.begin()->first > nowMs())
        return false;

    const auto id = timerOrder.begin()->second;
    timerOrder.erase (timerOrder.begin());
    auto callback = std::move (timers[id].callback);
    timers.erase (id);
    callback();
    return true;
}

bool PollRunLoop::runPerformed()
{
    std::function<void()> function;

    {
        const std::lock_guard<std::mutex> guard (performLock);

        if (performed.empty())
            return false;

        function = std::move (performed.front());
        performed.pop_front();
    }

    function();
    return true;
}

int PollRunLoop::millisecondsToWait (double untilMs) const
{
    if (! timerOrder.empty())
        untilMs = std::min (untilMs, timerOrder.begin()->first);

    if (std::isinf (untilMs))
        return untilMs > 0 ? -1 : 0;

    // Rounded up: waking a little late is harmless, waking early only costs another round.
    return (int) std::clamp (std::ceil (untilMs - nowMs()), 0.0, (double) std::numeric_limits<int>::max());
}

bool PollRunLoop::handleOne (double waitUntilMs)
{
    for (;;)
    {
        if (runDueTimer() || runPerformed())
            return true;

        // Kept between rounds, so that a wait allocates nothing once the sources are set.
        fds.clear();
        fdIds.clear();
        fds.push_back ({ wakeFd, POLLIN, 0 });

        // Start after the source handled last, so that a busy descriptor cannot starve the others.
        for (auto it = sources.upper_bound (nextSourceToTry); it != sources.end(); ++it)
            fdIds.push_back (it->first);
        for (auto it = sources.begin(); it != sources.end() && it->first <= nextSourceToTry; ++it)
            fdIds.push_back (it->first);
        for (auto id : fdIds)
            fds.push_back ({ sources[id].fd, POLLIN, 0 });

        const auto ready = poll (fds.data(), fds.size(), millisecondsToWait (waitUntilMs));

        if (ready < 0 && errno != EINTR)
            return false;

        const bool woken = ready > 0 && (fds[0].revents & POLLIN) != 0;

        if (woken)
        {
            std::uint64_t count = 0;
            [[maybe_unused]] const auto got = read (wakeFd, &count, sizeof (count));
        }

        for (std::size_t i = 1; ready > 0 && i < fds.size(); ++i)
        {
            if (fds[i].revents == 0)
                continue;

            const auto it = sources.find (fdIds[i - 1]);

            if (it == sources.end())
                continue;

            nextSourceToTry = it->first;
            const auto callback = it->second.callback; // the callback may remove its own source
            (*callback)();
            return true;
        }

        if (! woken && nowMs() >= waitUntilMs)
            return runDueTimer() || runPerformed();
    }
}
} // namespace runloop
