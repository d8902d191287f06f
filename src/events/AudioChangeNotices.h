#pragma once

#include <utility>

#include "platform/AudioService.h"
#include "events/MessageThreadPost.h"

namespace events
{
/** An audio service's one change listener, told on the message thread in the order the changes were
    told here; a notice still queued when this goes is dropped. The listener is set on the message thread,
    changes are told from any thread. */
class AudioChangeNotices
{
public:
    void setListener (platform::AudioChangeListener newListener) { listener = std::move (newListener); }

    void tell (platform::AudioDeviceId device, platform::AudioChange change)
    {
        post.post ([this, device, change]
                   {
                       if (listener)
                           listener (device, change);
                   });
    }

private:
    platform::AudioChangeListener listener;
    MessageThreadPost post; // destroyed first: nothing queued reaches the listener after it
};
} // namespace events
