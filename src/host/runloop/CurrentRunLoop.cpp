/*
 * Gives JUCE's message thread the shared message loop and any other thread a poll loop of its own.
 */
#include "platform/RunLoop.h"

#include <juce_events/juce_events.h>

#include "host/runloop/MessageRunLoop.h"
#include "host/runloop/PollRunLoop.h"

namespace platform
{
RunLoop& RunLoop::current()
{
    if (juce::MessageManager::existsAndIsCurrentThread())
        return main();

    // Destroyed as its thread ends, so no reference may outlast that.
    thread_local runloop::PollRunLoop own;
    return own;
}

RunLoop& RunLoop::main()
{
    static runloop::MessageRunLoop messageLoop;
    return messageLoop;
}
} // namespace platform
