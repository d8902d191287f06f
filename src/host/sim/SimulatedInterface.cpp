#include "host/sim/SimulatedInterface.h"

#include <juce_core/juce_core.h>

#include <optional>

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
    constexpr int replyDelayMs = 5;

    /** The settings of a control report as the device takes them: a loopback byte of 0xFF keeps the
        pair it had, and a report with a byte it knows no meaning for changes nothing. */
    std::optional<DeviceSettings> settingsTaken (const std::uint8_t* data, DeviceSettings held)
    {
        const auto input = inputSourceOfCode (data[2]);

        if (! input || data[3] > 1 || (data[4] > 1 && data[4] != loopbackUnchanged))
            return std::nullopt;

        held.input = *input;
        held.phantomPower = data[3] == 1;

        if (data[4] != loopbackUnchanged)
            held.loopback = data[4] == 1 ? Loopback::virtualPair : Loopback::hardwarePair;

        return held;
    }
} // namespace

SimulatedInterface::SimulatedInterface (SimulatorLog& eventLog, bool keep)
    : log (eventLog), keepReports (keep)
{
}

SimulatedInterface::~SimulatedInterface()
{
    // The node's handler captures this object, and others may still share the node; disconnecting
    // drops the handler so that no report arrives here afterwards.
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
    log.write ("hid-out " + juce::String::toHexString (data, (int) outputReportSize).toStdString());

    if (keepReports)
    {
        received.emplace_back (data, data + outputReportSize);
        receivedAt.push_back (juce::Time::getMillisecondCounterHiRes());
    }

    if (data[0] == 0x11 && data[1] == 0x50)
        held = settingsTaken (data, held).value_or (held);

    if (data[0] == 0x00 && data[1] == 0x51)
        replies.postAfter (replyDelayMs, [this] { sendStatusReport(); });

    return true;
}

void SimulatedInterface::sendStatus (const DeviceSettings& settings)
{
    held = settings;
    sendStatusReport();
}

void SimulatedInterface::sendStatusReport()
{
    std::vector<std::uint8_t> report (statusReportSize, 0);
    report[8] = (std::uint8_t) codeOf (held.input);
    report[9] = held.phantomPower ? 1 : 0;
    report[10] = (std::uint8_t) (codeOf (held.loopback) & 0xFF);
    sendStatusBytes (report);
}

void SimulatedInterface::sendStatusBytes (const std::vector<std::uint8_t>& report)
{
    // An unplugged device sends nothing.
    if (current == nullptr)
        return;

    log.write ("hid-in " + juce::String::toHexString (report.data(), (int) report.size()).toStdString());
    current->sendInputReport (report);
}
} // namespace sim
