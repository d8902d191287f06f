/*
 * Waits by running JUCE's message loop, so timers and messages are still delivered meanwhile.
 */
#include "support/Dispatch.h"

#include <algorithm>
#include <cstdlib>

#include <juce_events/juce_events.h>

bool dispatchUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMilliseconds;

    while (! condition())
    {
        // Another thread may have made the condition true since the loop's check, so it is asked
        // once more.
        if (juce::Time::getMillisecondCounterHiRes() >= end)
            return condition();

        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }

    return true;
}

void dispatchFor (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

double withSlack (double milliseconds)
{
    const char* factor = std::getenv ("OSTREL_TEST_TIME_SLACK");
    // Never narrows a bound: a factor of 3 turns 160 into 480, while 0.5 or text without a number
    // counts as 1.
    return factor != nullptr ? milliseconds * std::max (1.0, std::atof (factor)) : milliseconds;
}

double millisecondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
}
