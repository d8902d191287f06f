/*
 * Ties a callback in JUCE's Linux event loop to the life of the watch through a flag that both
 * share.
 */
#include "events/DescriptorWatch.h"

#include <juce_events/juce_events.h>

namespace events
{
DescriptorWatch::DescriptorWatch (int descriptor, std::function<void()> onReady)
    : fd (descriptor), alive (std::make_shared<bool> (true))
{
    // The lambda holds its own reference to the flag instead of this, so it can still read it
    // after the watch is destroyed.
    JUCE_ASSERT_MESSAGE_THREAD
    juce::LinuxEventLoop::registerFdCallback (fd, [stillAlive = alive, onReady = std::move (onReady)] (int)
                                              {
                                                  if (*stillAlive)
                                                      onReady();
                                              });
}

DescriptorWatch::~DescriptorWatch()
{
    JUCE_ASSERT_MESSAGE_THREAD
    *alive = false;
    juce::LinuxEventLoop::unregisterFdCallback (fd);
}
} // namespace events
