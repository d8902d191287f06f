/*
 * Records when each timer is due, so that a callback can be checked against the clock. Entries
 * stay after a timer fires or stops, and start replaces them.
 */
#include "panel/TimerDeadlines.h"

#include <algorithm>
#include <cmath>

#include <juce_core/juce_core.h>

namespace
{
    int wholeMilliseconds (double milliseconds)
    {
        // Rounds up, as rounding down would wake early again: 12.1 becomes 13, and 0 becomes 1.
        return std::max (1, (int) std::ceil (milliseconds));
    }
} // namespace

void TimerDeadlines::start (int timerId, double delayMs, const StartTimer& startTimer)
{
    // Held while startTimer runs, so a callback can't check against the old deadline. startTimer
    // must not call back into this object, as the mutex is not recursive.
    const std::lock_guard<std::mutex> guard (lock);
    deadlines[timerId] = juce::Time::getMillisecondCounterHiRes() + std::max (0.0, delayMs);
    startTimer (wholeMilliseconds (delayMs));
}

bool TimerDeadlines::rearmIfEarly (int timerId, const StartTimer& startTimer)
{
    const std::lock_guard<std::mutex> guard (lock);
    const auto deadline = deadlines.find (timerId);

    // A timer with no recorded deadline counts as due.
    if (deadline == deadlines.end())
        return false;

    const auto remaining = deadline->second - juce::Time::getMillisecondCounterHiRes();

    if (remaining <= 0)
        return false;

    startTimer (wholeMilliseconds (remaining));
    return true;
}

std::vector<int> TimerDeadlines::passedBefore (int timerId)
{
    const std::lock_guard<std::mutex> guard (lock);
    const auto own = deadlines.find (timerId);

    if (own == deadlines.end())
        return {};

    // The deadline comes first in the pair so that sorting goes by time, then by id.
    std::vector<std::pair<double, int>> earlier;

    for (const auto& [id, deadline] : deadlines)
        if (id != timerId && deadline < own->second)
            earlier.emplace_back (deadline, id);

    std::sort (earlier.begin(), earlier.end());

    std::vector<int> ids;

    for (const auto& entry : earlier)
        ids.push_back (entry.second);

    return ids;
}
