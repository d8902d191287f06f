#include "host/runloop/PollRunLoop.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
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
    bool stopped = false;
    stopFlags.push_back (&stopped);

    while (! stopped)
        handleOne (true);

    stopFlags.pop_back();
}

bool PollRunLoop::runOnce()
{
    return handleOne (false);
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

int PollRunLoop::millisecondsUntilNextTimer() const
{
    if (timerOrder.empty())
        return -1;

    // Rounded up: waking a little late is harmless, waking early only costs another round.
    return (int) std::max (0.0, std::ceil (timerOrder.begin()->first - nowMs()));
}

bool PollRunLoop::handleOne (bool mayWait)
{
    for (;;)
    {
        if (runDueTimer() || runPerformed())
            return true;

        std::vector<pollfd> fds { { wakeFd, POLLIN, 0 } };
        std::vector<SourceId> ids;

        // Start after the source handled last, so that a busy descriptor cannot starve the others.
        for (auto it = sources.upper_bound (nextSourceToTry); it != sources.end(); ++it)
            ids.push_back (it->first);
        for (auto it = sources.begin(); it != sources.end() && it->first <= nextSourceToTry; ++it)
            ids.push_back (it->first);
        for (auto id : ids)
            fds.push_back ({ sources[id].fd, POLLIN, 0 });

        const auto ready = poll (fds.data(), fds.size(), mayWait ? millisecondsUntilNextTimer() : 0);

        if (ready < 0 && errno != EINTR)
            return false;

        if (ready > 0 && (fds[0].revents & POLLIN) != 0)
        {
            std::uint64_t count = 0;
            [[maybe_unused]] const auto got = read (wakeFd, &count, sizeof (count));
        }

        for (std::size_t i = 1; ready > 0 && i < fds.size(); ++i)
        {
            if (fds[i].revents == 0)
                continue;

            const auto it = sources.find (ids[i - 1]);

            if (it == sources.end())
                continue;

            nextSourceToTry = it->first;
            const auto callback = it->second.callback; // the callback may remove its own source
            (*callback)();
            return true;
        }

        if (! mayWait && (ready <= 0 || (fds[0].revents & POLLIN) == 0))
            return runDueTimer() || runPerformed();
    }
}
} // namespace runloop
