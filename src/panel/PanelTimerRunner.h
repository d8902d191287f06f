#pragma once

#include <juce_events/juce_events.h>

#include <functional>

#include "panel/TimerDeadlines.h"
#include "panel/PanelTimers.h"

/** The panel's one-shots on JUCE's timers, each firing no earlier than its interval even where the
    framework's first callback comes early. Message thread, except start, which is thread-safe. */
class PanelTimerRunner : public PanelTimers, private juce::MultiTimer
{
public:
    explicit PanelTimerRunner (std::function<void (PanelTimer)> onFired);

    void start (PanelTimer, int intervalMilliseconds) override;
    void stop (PanelTimer) override;

private:
    void timerCallback (int timerId) override;
    void fire (int timerId);

    const std::function<void (PanelTimer)> onFired;
    TimerDeadlines deadlines;
};
