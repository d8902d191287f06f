/*
 * Turns JUCE's repeating timer into a one-shot: an expiry that comes early is rearmed for the time
 * left, and only one at or past the deadline reaches the callback.
 */
#include "host/runloop/DeadlineTimer.h"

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
    deadline.start (0, delayMs, [this] (int milliseconds) { startTimer (milliseconds); });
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
    if (deadline.rearmIfEarly (0, [this] (int milliseconds) { startTimer (milliseconds); }))
        return;

    // Stopped before the callback, so that a start() made inside it stays in force.
    stopTimer();
    onExpiry(); // last: the owner may delete this timer from its callback
}
} // namespace runloop
