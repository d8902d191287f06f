#pragma once

#include <juce_events/juce_events.h>

namespace juce
{
/** JUCE's own per-platform dispatch step (defined in juce_linux_Messaging.cpp, not declared in its
    headers); MessageManager's loop is built on it. Handles one round of the message queue and the
    registered descriptors; false when returnIfNoPendingMessages is set and nothing was pending. */
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce
