#pragma once

#include <functional>

#include <juce_events/juce_events.h>

namespace runloop
{
/** A one-shot JUCE timer that never fires before its deadline.

    JUCE's timer thread subtracts the time it has been idle from a timer started while it sleeps, so a
    first callback can come up to 100 ms early. This timer records its deadline when started and, when
    a callback comes early, re-arms itself for the rest. Message thread only. */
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
    double deadlineMs = 0;
};
} // namespace runloop
