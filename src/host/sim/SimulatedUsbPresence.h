#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "platform/UsbPresence.h"

namespace sim
{
/** The USB devices of the simulated system. Arrivals and removals reach the watch on the main run
    loop. Thread-safe. */
class SimulatedUsbPresence : public platform::UsbPresence
{
public:
    SimulatedUsbPresence();
    ~SimulatedUsbPresence() override;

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

    std::mutex lock;
    std::vector<platform::UsbDeviceProperties> present;
    std::shared_ptr<Watch> currentWatch;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
};
} // namespace sim
