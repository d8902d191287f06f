#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <vector>

/** Keeps one-shot JUCE timers from acting before their deadline.

    JUCE's timer thread subtracts the time it has been idle from a timer started while it sleeps, so a
    first callback can come up to 100 ms early. The owner starts its timers through here and asks, in
    each callback, whether it came early; if so the timer has been re-armed for the rest, however
    little that is. Thread-safe. */
class TimerDeadlines
{
public:
    using StartTimer = std::function<void (int milliseconds)>;

    /** Notes the deadline delayMs from now and starts the timer through startTimer, both at once. */
    void start (int timerId, double delayMs, const StartTimer& startTimer);

    /** True when the timer's deadline has not passed yet: it has been restarted for the rest. */
    bool rearmIfEarly (int timerId, const StartTimer& startTimer);

    /** The other timers whose deadlines come before this one's, earliest first.

        When several timers fall due in one pass of JUCE's timer thread, a timer re-armed by
        rearmIfEarly can be called after one whose deadline was later; an owner whose timers depend on
        each other's order handles these first. The owner asks only about timers still running. */
    std::vector<int> passedBefore (int timerId);

private:
    std::mutex lock;
    std::map<int, double> deadlines;
};
