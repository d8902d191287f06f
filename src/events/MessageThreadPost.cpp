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
    juce::MessageManager::callAsync ([stillAlive = alive, work = std::move (work)]
                                     {
                                         if (*stillAlive)
                                             work();
                                     });
}
} // namespace events
