#include "host/sim/SimulatedInterface.h"

#include <juce_core/juce_core.h>

#include "identity/OstrelIdentity.h"

namespace sim
{
namespace
{
    constexpr std::size_t statusReportSize = 32;
    constexpr std::uint8_t loopbackUnchanged = 0xFF;
} // namespace

SimulatedInterface::SimulatedInterface (SimulatorLog& eventLog, runloop::LoopThread& thread, int replyDelay, bool keep)
    : log (eventLog), deviceThread (thread), replyDelayMs (replyDelay), keepReports (keep)
{
}

SimulatedInterface::~SimulatedInterface()
{
    disconnect();
}

HidIdentity SimulatedInterface::identity()
{
    return { ostrelVendorId, ostrelProductId, ostrelUsagePage, ostrelUsage, ostrelProductName, ostrelManufacturer };
}

std::shared_ptr<SimulatedHidEndpoint> SimulatedInterface::connect()
{
    auto endpoint = std::make_shared<SimulatedHidEndpoint> (identity(), [this] (const std::uint8_t* data, std::size_t length)
                                                            { return receive (data, length); });
    const std::lock_guard<std::mutex> guard (lock);
    current = endpoint;
    return endpoint;
}

std::shared_ptr<SimulatedHidEndpoint> SimulatedInterface::endpoint() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return current;
}

void SimulatedInterface::disconnect()
{
    std::shared_ptr<SimulatedHidEndpoint> gone;

    {
        const std::lock_guard<std::mutex> guard (lock);
        gone = std::move (current);
        current = nullptr;
    }

    if (gone != nullptr)
        gone->disconnect();
}

int SimulatedInterface::receive (const std::uint8_t* data, std::size_t length)
{
    log.write ("hid-out " + SimulatorLog::hex (data, length));

    const bool isControl = data[0] == 0x11 && data[1] == 0x50;
    const bool isStatusRequest = data[0] == 0x00 && data[1] == 0x51;

    {
        const std::lock_guard<std::mutex> guard (lock);
        if (keepReports)
        {
            received.emplace_back (data, data + length);
            receivedAt.push_back (juce::Time::getMillisecondCounterHiRes());
        }

        if (isControl)
        {
            held.input = data[2];
            held.phantom = data[3];

            if (data[4] != loopbackUnchanged)
                held.loopback = data[4];
        }
    }

    if (isStatusRequest)
        deviceThread.performAfter (replyDelayMs, [this] { sendStatusReport(); });

    return platform::hidSuccess;
}

void SimulatedInterface::sendStatus (int input, int phantom, int loopback)
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        held = { input, phantom, loopback };
    }

    sendStatusReport();
}

void SimulatedInterface::sendStatusReport()
{
    std::vector<std::uint8_t> report (statusReportSize, 0);
    std::shared_ptr<SimulatedHidEndpoint> target;

    {
        const std::lock_guard<std::mutex> guard (lock);
        report[8] = (std::uint8_t) held.input;
        report[9] = (std::uint8_t) held.phantom;
        report[10] = (std::uint8_t) held.loopback;
        target = current;
    }

    // An unplugged device sends nothing.
    if (target == nullptr)
        return;

    log.write ("hid-in " + SimulatorLog::hex (report.data(), report.size()));
    target->sendInputReport (std::move (report), false);
}

void SimulatedInterface::sendInputReport (std::vector<std::uint8_t> bytes, bool fromForeignSender)
{
    if (auto target = endpoint())
        target->sendInputReport (std::move (bytes), fromForeignSender);
}

DeviceSettings SimulatedInterface::settings() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return held;
}

std::vector<std::vector<std::uint8_t>> SimulatedInterface::receivedOutputReports() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return received;
}

std::vector<double> SimulatedInterface::receivedOutputReportTimes() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return receivedAt;
}
} // namespace sim
