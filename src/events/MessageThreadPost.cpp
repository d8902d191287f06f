/*
 * Wraps each piece of work in a check of a shared flag before giving it to JUCE, at once or after
 * a delay. The destructor only clears the flag, so work still queued then runs as an empty call.
 */
#include "events/MessageThreadPost.h"

#include <juce_events/juce_events.h>

namespace events
{
MessageThreadPost::MessageThreadPost()
    : alive (std::make_shared<bool> (true))
{
}

MessageThreadPost::~MessageThreadPost()
{
    *alive = false;
}

void MessageThreadPost::post (std::function<void()> work)
{
    juce::MessageManager::callAsync (whileAlive (std::move (work)));
}

void MessageThreadPost::postAfter (int milliseconds, std::function<void()> work)
{
    juce::Timer::callAfterDelay (milliseconds, whileAlive (std::move (work)));
}

std::function<void()> MessageThreadPost::whileAlive (std::function<void()> work) const
{
    return [stillAlive = alive, work = std::move (work)]
    {
        if (*stillAlive)
            work();
    };
}
} // namespace events
