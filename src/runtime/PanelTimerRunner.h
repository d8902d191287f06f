#pragma once

#include <juce_events/juce_events.h>

#include <functional>

#include "runtime/PanelTimers.h"

/** The panel's one-shots on JUCE's timers. The build's JUCE (cmake/juce/juce_Timer.patch) calls a timer
    no earlier than its interval, and timers due together in the order of their deadlines: the end of a
    mute's settling comes before a host refresh due after it, or the refresh would be lost. Message
    thread, except start, which is thread-safe. */
class PanelTimerRunner : public PanelTimers, private juce::MultiTimer
{
public:
    explicit PanelTimerRunner (std::function<void (PanelTimer)> onFired);

    void start (PanelTimer, int intervalMilliseconds) override;
    void stop (PanelTimer) override;

private:
    void timerCallback (int timerId) override;

    const std::function<void (PanelTimer)> onFired;
};
