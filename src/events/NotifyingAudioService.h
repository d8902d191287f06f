#pragma once

#include <utility>

#include "platform/AudioService.h"
#include "events/MessageThreadPost.h"

namespace events
{
/** An audio service's listeners, for a backend to derive from: they are told on the message thread in
    the order the changes were told here, and a notice still queued when this goes is dropped. The
    listeners are set on the message thread, changes are told from any thread. */
class NotifyingAudioService : public platform::AudioService
{
public:
    void setDevicesListener (platform::AudioDevicesListener listener) final { devicesListener = std::move (listener); }
    void setValuesListener (platform::AudioValuesListener listener) final { valuesListener = std::move (listener); }

protected:
    void tellDevices()
    {
        post.post ([this]
                   {
                       if (devicesListener)
                           devicesListener();
                   });
    }

    void tellValues (platform::AudioDeviceValues values)
    {
        post.post ([this, values = std::move (values)]
                   {
                       if (valuesListener)
                           valuesListener (values);
                   });
    }

private:
    platform::AudioDevicesListener devicesListener;
    platform::AudioValuesListener valuesListener;
    MessageThreadPost post; // destroyed first: nothing queued reaches a listener after it
};
} // namespace events
