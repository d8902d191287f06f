#pragma once

#include <memory>

#include "host/sim/SimulatedHidBus.h"
#include "platform/Hid.h"

namespace sim
{
/** The simulated system's HID nodes behind the seam. Every notice comes on a later turn of the message
    loop, never inside the call that made the node come or go. Message thread only. */
class SimulatedHidDevices : public platform::HidDevices
{
public:
    explicit SimulatedHidDevices (std::shared_ptr<SimulatedHidBus>);

    std::unique_ptr<platform::HidWatch> watch (int vendorId, int productId, platform::HidNodeCallback arrived,
                                               platform::HidNodeCallback left) override;
    std::unique_ptr<platform::HidConnection> open (const platform::HidNode&, platform::HidReportCallback onReport,
                                                   platform::HidOpenResult& result) override;

private:
    const std::shared_ptr<SimulatedHidBus> bus;
};
} // namespace sim
