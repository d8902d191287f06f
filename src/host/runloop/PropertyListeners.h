#pragma once

#include <vector>

#include "host/platform/AudioProperties.h"
#include "host/runloop/LoopThread.h"

namespace runloop
{
/** The listeners on a host audio service's objects: one per object and address, a later registration
    replacing the earlier one. Changes are delivered on the service's own thread, in the order they were
    told. Not locked: the service calls it under its own lock, which is what keeps that order. */
class PropertyListeners
{
public:
    explicit PropertyListeners (LoopThread& deliverOn);

    void add (platform::AudioObjectId, const platform::PropertyAddress&, platform::PropertyListener);
    void removeObject (platform::AudioObjectId);

    /** Queues a call of each listener of the object with the changed addresses its address covers. */
    void changed (platform::AudioObjectId, const std::vector<platform::PropertyAddress>&);

private:
    struct Registration
    {
        platform::AudioObjectId object;
        platform::PropertyAddress address;
        platform::PropertyListener listener;
    };

    LoopThread& thread;
    std::vector<Registration> registrations;
};
} // namespace runloop
