#pragma once

#include <memory>
#include <vector>

#include "events/MessageThreadPost.h"
#include "platform/UsbPresence.h"

namespace sim
{
/** The USB devices of the simulated system. Arrivals and removals reach the watch on a later turn of
    the message loop. Message thread only. */
class SimulatedUsbPresence : public platform::UsbPresence
{
public:
    SimulatedUsbPresence();

    void watch (platform::UsbDevicesCallback onArrived, platform::UsbDevicesCallback onRemoved) override;

    void deviceArrived (const platform::UsbDeviceProperties&);
    void deviceRemoved (const platform::UsbDeviceProperties&);

    static platform::UsbDeviceProperties ostrel();

private:
    struct Watch
    {
        platform::UsbDevicesCallback onArrived, onRemoved;
    };

    void tellWatch (const platform::UsbDeviceProperties&, bool arrived);

    std::vector<platform::UsbDeviceProperties> present;
    std::shared_ptr<Watch> currentWatch;
    events::MessageThreadPost post; // destroyed first: nothing queued is told once this goes
};
} // namespace sim
