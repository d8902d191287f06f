#pragma once

#include <functional>

#include <juce_events/juce_events.h>

#include "host/runloop/TimerDeadlines.h"

namespace runloop
{
/** A one-shot JUCE timer that never fires before its deadline (see TimerDeadlines for why a JUCE timer
    can). Message thread only. */
class DeadlineTimer : private juce::Timer
{
public:
    explicit DeadlineTimer (std::function<void()> onExpiry);
    ~DeadlineTimer() override;

    /** (Re)starts the countdown; the callback runs once, no earlier than delayMs from now. */
    void start (double delayMs);
    void stop();
    bool isRunning() const;

private:
    void timerCallback() override;

    std::function<void()> onExpiry;
    TimerDeadlines deadline;
};
} // namespace runloop
