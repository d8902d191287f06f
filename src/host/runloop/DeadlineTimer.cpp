#include "host/runloop/DeadlineTimer.h"

#include <cmath>

namespace runloop
{
DeadlineTimer::DeadlineTimer (std::function<void()> callback)
    : onExpiry (std::move (callback))
{
}

DeadlineTimer::~DeadlineTimer()
{
    stopTimer();
}

void DeadlineTimer::start (double delayMs)
{
    deadlineMs = juce::Time::getMillisecondCounterHiRes() + std::max (0.0, delayMs);
    startTimer (std::max (1, (int) std::ceil (delayMs)));
}

void DeadlineTimer::stop()
{
    stopTimer();
}

bool DeadlineTimer::isRunning() const
{
    return isTimerRunning();
}

void DeadlineTimer::timerCallback()
{
    const auto remaining = deadlineMs - juce::Time::getMillisecondCounterHiRes();

    if (remaining > 0)
    {
        startTimer (std::max (1, (int) std::ceil (remaining)));
        return;
    }

    stopTimer();
    onExpiry(); // last: the owner may delete this timer from its callback
}
} // namespace runloop
