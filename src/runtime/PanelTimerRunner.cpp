/*
 * Turns JUCE's repeating timers into one-shots: each is stopped before its callback runs, so the
 * callback can start the same timer again.
 */
#include "runtime/PanelTimerRunner.h"

PanelTimerRunner::PanelTimerRunner (std::function<void (PanelTimer)> fired) : onFired (std::move (fired))
{
}

void PanelTimerRunner::start (PanelTimer timer, int intervalMilliseconds)
{
    startTimer (timer, intervalMilliseconds);
}

void PanelTimerRunner::stop (PanelTimer timer)
{
    stopTimer (timer);
}

void PanelTimerRunner::timerCallback (int timerId)
{
    stopTimer (timerId);
    onFired (static_cast<PanelTimer> (timerId));
}
