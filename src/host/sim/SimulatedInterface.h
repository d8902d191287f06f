#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "events/MessageThreadPost.h"
#include "host/sim/SimulatedHidNode.h"
#include "host/sim/SimulatorLog.h"
#include "settings/DeviceSettings.h"

namespace sim
{
/** The Ostrel itself: it keeps the settings of each control report and answers each status request
    with a 32-byte status report a few milliseconds later. Message thread only. */
class SimulatedInterface
{
public:
    /** With keepReports, every output report is kept for receivedOutputReports. */
    SimulatedInterface (SimulatorLog&, bool keepReports);
    ~SimulatedInterface();

    SimulatedInterface (const SimulatedInterface&) = delete;
    SimulatedInterface& operator= (const SimulatedInterface&) = delete;

    /** A new HID node for the device as it is plugged in. */
    std::shared_ptr<SimulatedHidNode> connect();
    /** The node while plugged in, else null. */
    const std::shared_ptr<SimulatedHidNode>& node() const { return current; }
    void disconnect();

    /** The device reports these settings unasked (as after a change on the device itself). */
    void sendStatus (const DeviceSettings&);
    /** A status report of these bytes, as a confused device might send it; the settings held stay. */
    void sendStatusBytes (const std::vector<std::uint8_t>& report);

    DeviceSettings settings() const { return held; }
    /** The 16 bytes of each output report, without the report id. */
    const std::vector<std::vector<std::uint8_t>>& receivedOutputReports() const { return received; }
    /** When each of those arrived, in juce::Time::getMillisecondCounterHiRes() milliseconds. */
    const std::vector<double>& receivedOutputReportTimes() const { return receivedAt; }

private:
    bool receive (const std::uint8_t* report, std::size_t length);
    void sendStatusReport();

    SimulatorLog& log;
    const bool keepReports;

    DeviceSettings held;
    std::vector<std::vector<std::uint8_t>> received;
    std::vector<double> receivedAt;
    std::shared_ptr<SimulatedHidNode> current;
    events::MessageThreadPost replies; // destroyed first: no reply runs once the interface goes
};
} // namespace sim
