/*
 * Keeps a list of listeners and turns each reported change into calls queued on the delivery
 * thread. A report is matched against the registrations by object, then by address, and a
 * registration with no covered address gets no call.
 */
#include "host/runloop/PropertyListeners.h"

#include <algorithm>

#include "host/platform/AudioPropertyBytes.h"

namespace runloop
{
PropertyListeners::PropertyListeners (LoopThread& deliverOn)
    : thread (deliverOn)
{
}

void PropertyListeners::add (platform::AudioObjectId object, const platform::PropertyAddress& address, platform::PropertyListener listener)
{
    const auto same = std::find_if (registrations.begin(), registrations.end(),
                                    [&] (const Registration& r) { return r.object == object && r.address == address; });

    // Replaced in place, so the listener keeps its position in the delivery order.
    if (same != registrations.end())
        same->listener = std::move (listener);
    else
        registrations.push_back ({ object, address, std::move (listener) });
}

void PropertyListeners::removeObject (platform::AudioObjectId object)
{
    registrations.erase (std::remove_if (registrations.begin(), registrations.end(), [object] (const Registration& r) { return r.object == object; }),
                         registrations.end());
}

void PropertyListeners::changed (platform::AudioObjectId object, const std::vector<platform::PropertyAddress>& addresses)
{
    for (const auto& registration : registrations)
    {
        if (registration.object != object)
            continue;

        // Built anew for each registration: if three addresses changed and two are covered, the
        // listener gets one call with those two.
        std::vector<platform::PropertyAddress> seen;

        for (const auto& address : addresses)
            if (platform::covers (registration.address, address))
                seen.push_back (address);

        if (! seen.empty())
            thread.perform ([listener = registration.listener, object, seen] { listener (object, seen); });
    }
}
} // namespace runloop
