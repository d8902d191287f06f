#pragma once

#include <memory>
#include <vector>

#include "events/MessageThreadPost.h"
#include "platform/Hid.h"

namespace sim
{
class SimulatedHidNode;

/** An open simulated HID node. Each input report reaches onReport on a later turn of the message loop,
    never inside the call that made the device send it; one still on its way when the connection goes
    is dropped. Message thread only. */
class SimulatedHidConnection : public platform::HidConnection
{
public:
    SimulatedHidConnection (std::shared_ptr<SimulatedHidNode>, platform::HidReportCallback onReport);
    ~SimulatedHidConnection() override;

    bool send (const std::uint8_t* report, std::size_t length) override;

    void deliver (std::vector<std::uint8_t> report);

private:
    const std::shared_ptr<SimulatedHidNode> node;
    const platform::HidReportCallback onReport;
    events::MessageThreadPost post;
};
} // namespace sim
