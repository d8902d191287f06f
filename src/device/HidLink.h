#pragma once

#include <functional>
#include <memory>

#include "device/ControlReport.h"
#include "device/StatusReport.h"
#include "platform/Hid.h"

/** The connected interface's HID node, one connection for writing and reading. Its status reports
    come on the message thread as they arrive. Message thread only. */
class HidLink
{
public:
    using StatusCallback = std::function<void (const DeviceSettings&)>;

    HidLink (platform::HidDevices&, platform::HidNode, StatusCallback onStatus);

    /** Opens the node unless it is open; the result. */
    platform::HidOpenResult open();
    bool isOpen() const { return connection != nullptr; }
    void send (const ControlReport::Bytes&);

private:
    platform::HidDevices& devices;
    const platform::HidNode node;
    const StatusCallback onStatus;
    std::unique_ptr<platform::HidConnection> connection;
};
