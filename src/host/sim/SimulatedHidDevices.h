#pragma once

#include <memory>

#include "host/sim/SimulatedHidNode.h"
#include "platform/Hid.h"

namespace sim
{
/** The HID nodes connected to the simulated system, in the order they came, behind the seam. Every
    notice comes on a later turn of the message loop, never inside the call that made the node come or
    go. Message thread only. */
class SimulatedHidDevices : public platform::HidDevices
{
public:
    SimulatedHidDevices();
    ~SimulatedHidDevices() override;

    void connect (std::shared_ptr<SimulatedHidNode>);
    /** Marks the node gone, then tells the watches. */
    void disconnect (const std::shared_ptr<SimulatedHidNode>&);

    std::unique_ptr<platform::HidWatch> watch (int vendorId, int productId, platform::HidNodeCallback arrived,
                                               platform::HidNodeCallback left) override;
    std::unique_ptr<platform::HidConnection> open (const platform::HidNode&, platform::HidReportCallback onReport,
                                                   platform::HidOpenResult& result) override;
    /** A simulated node always opens: there is no change to tell. */
    std::unique_ptr<platform::HidWatch> watchAccess (const platform::HidNode&, std::function<void()> changed) override;

private:
    struct Bus;
    class Watch;

    /** Shared with each watch, which may outlive these devices. */
    const std::shared_ptr<Bus> bus;
};
} // namespace sim
