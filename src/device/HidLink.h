#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "device/ControlReport.h"
#include "device/StatusReport.h"
#include "platform/Hid.h"

/** The connected interface's HID device, one handle for writing and reading alike. Its status reports
    come on the message thread as they arrive, when the node is readable: no thread of its own and
    nothing that wakes on a timeout. Made when the interface arrives and destroyed when it leaves,
    which ends reading at once. Message thread only. */
class HidLink
{
public:
    using StatusCallback = std::function<void (const StatusReport&)>;

    HidLink (platform::HidDeviceRef device, StatusCallback onStatus);
    ~HidLink();

    /** Opens the device (again: a vanished one is noticed that way); the HID result. Reading starts
        with the first open that succeeds. */
    int open();
    bool isOpen() const { return opened; }
    void send (const ControlReport::Bytes&);

private:
    const platform::HidDeviceRef device;
    const StatusCallback onStatus;
    std::array<std::uint8_t, 64> received {};
    bool opened = false;
    bool reading = false;
};
