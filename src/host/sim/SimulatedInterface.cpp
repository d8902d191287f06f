#include "host/sim/SimulatedInterface.h"

#include <juce_core/juce_core.h>

#include "host/sim/SimulatedUsbDevice.h"
#include "identity/OstrelIdentity.h"

namespace sim
{
namespace
{
    constexpr std::size_t statusReportSize = 32;
    /** The interface numbers no reports: each output report travels as report id 0 and these bytes. */
    constexpr std::size_t outputReportSize = 16;
    constexpr std::uint8_t loopbackUnchanged = 0xFF;
} // namespace

SimulatedInterface::SimulatedInterface (SimulatorLog& eventLog, int replyDelay, bool keep)
    : log (eventLog), replyDelayMs (replyDelay), keepReports (keep)
{
}

SimulatedInterface::~SimulatedInterface()
{
    disconnect();
}

std::shared_ptr<SimulatedHidNode> SimulatedInterface::connect()
{
    // One name for the interface's node however often it is plugged in, as a system reuses a free node.
    platform::HidNode info { "simulated-hid-ostrel", ostrelVendorId, ostrelProductId, ostrelProductName, ostrelManufacturer, {},
                             simulatedUsbDevice::port, simulatedUsbDevice::path };
    current = std::make_shared<SimulatedHidNode> (std::move (info), [this] (const std::uint8_t* report, std::size_t length)
                                                  { return receive (report, length); });
    return current;
}

void SimulatedInterface::disconnect()
{
    if (current != nullptr)
        current->disconnect();

    current = nullptr;
}

bool SimulatedInterface::receive (const std::uint8_t* report, std::size_t length)
{
    if (length != outputReportSize + 1 || report[0] != 0)
        return false;

    const auto* data = report + 1;
    log.write ("hid-out " + SimulatorLog::hex (data, outputReportSize));

    if (keepReports)
    {
        received.emplace_back (data, data + outputReportSize);
        receivedAt.push_back (juce::Time::getMillisecondCounterHiRes());
    }

    if (data[0] == 0x11 && data[1] == 0x50)
    {
        held.input = data[2];
        held.phantom = data[3];

        if (data[4] != loopbackUnchanged)
            held.loopback = data[4];
    }

    if (data[0] == 0x00 && data[1] == 0x51)
        replies.postAfter (replyDelayMs, [this] { sendStatusReport(); });

    return true;
}

void SimulatedInterface::sendStatus (int input, int phantom, int loopback)
{
    held = { input, phantom, loopback };
    sendStatusReport();
}

void SimulatedInterface::sendStatusReport()
{
    // An unplugged device sends nothing.
    if (current == nullptr)
        return;

    std::vector<std::uint8_t> report (statusReportSize, 0);
    report[8] = (std::uint8_t) held.input;
    report[9] = (std::uint8_t) held.phantom;
    report[10] = (std::uint8_t) held.loopback;

    log.write ("hid-in " + SimulatorLog::hex (report.data(), report.size()));
    current->sendInputReport (report);
}
} // namespace sim
