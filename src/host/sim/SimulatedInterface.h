#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "host/runloop/LoopThread.h"
#include "host/sim/SimulatedHidEndpoint.h"
#include "host/sim/SimulatorLog.h"

namespace sim
{
/** The three settings the interface holds. */
struct DeviceSettings
{
    int input = 0, phantom = 0, loopback = 0;
};

/** The Ostrel itself: it keeps the settings of each control report and answers each status request
    with a 32-byte status report after the reply delay. Its reply timing runs on the simulator's device
    thread, which must end before the interface goes. Thread-safe. */
class SimulatedInterface
{
public:
    /** With keepReports, every output report is kept for receivedOutputReports. */
    SimulatedInterface (SimulatorLog&, runloop::LoopThread& deviceThread, int replyDelayMs, bool keepReports);
    ~SimulatedInterface();

    static HidIdentity identity();

    /** A new HID endpoint for the device as it is plugged in. */
    std::shared_ptr<SimulatedHidEndpoint> connect();
    /** The endpoint while plugged in, else null. */
    std::shared_ptr<SimulatedHidEndpoint> endpoint() const;
    void disconnect();

    /** The device reports its settings unasked (as after a change on the device itself). */
    void sendStatus (int input, int phantom, int loopback);
    void sendInputReport (std::vector<std::uint8_t> bytes, bool fromForeignSender);

    DeviceSettings settings() const;
    std::vector<std::vector<std::uint8_t>> receivedOutputReports() const;
    /** When each of those arrived, in juce::Time::getMillisecondCounterHiRes() milliseconds. */
    std::vector<double> receivedOutputReportTimes() const;

private:
    int receive (const std::uint8_t* data, std::size_t length);
    void sendStatusReport();

    SimulatorLog& log;
    runloop::LoopThread& deviceThread;
    const int replyDelayMs;
    const bool keepReports;

    mutable std::mutex lock;
    DeviceSettings held;
    std::vector<std::vector<std::uint8_t>> received;
    std::vector<double> receivedAt;
    std::shared_ptr<SimulatedHidEndpoint> current;
};
} // namespace sim
