#include "panel/PanelTimerRunner.h"

PanelTimerRunner::PanelTimerRunner (std::function<void (PanelTimer)> fired) : onFired (std::move (fired))
{
}

void PanelTimerRunner::start (PanelTimer timer, int intervalMilliseconds)
{
    deadlines.start (timer, intervalMilliseconds, [this, timer] (int milliseconds) { startTimer (timer, milliseconds); });
}

void PanelTimerRunner::stop (PanelTimer timer)
{
    stopTimer (timer);
}

void PanelTimerRunner::timerCallback (int timerId)
{
    if (deadlines.rearmIfEarly (timerId, [this, timerId] (int milliseconds) { startTimer (timerId, milliseconds); }))
        return;

    // The end of a mute's settling must come before a host refresh due after it, or the refresh is lost.
    for (const auto earlier : deadlines.passedBefore (timerId))
        if (isTimerRunning (earlier))
            fire (earlier);

    fire (timerId);
}

void PanelTimerRunner::fire (int timerId)
{
    stopTimer (timerId);
    onFired (static_cast<PanelTimer> (timerId));
}
