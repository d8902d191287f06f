#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform
{
/** One HID device node, with what its device says of itself, as a backend found it. */
struct HidNode
{
    /** Names the node for as long as it is there (the hidraw device file, a simulated device's name);
        two notices about one node carry the same id. */
    std::string id;
    int vendorId = 0;
    int productId = 0;
    std::string product;
    /** Empty where the device names none. */
    std::string manufacturer, serial;
    /** Where the device is plugged in (its USB port); empty where the backend cannot tell. */
    std::string port;
    /** The system's path of the USB device the node belongs to ("/devices/…/1-2" in sysfs on Linux),
        which the host's audio devices of that USB device lie below; empty where the backend cannot tell. */
    std::string devicePath;
};

enum class HidOpenResult
{
    opened,
    /** The node is gone. */
    noDevice,
    /** The node is there, but this user may not open it. */
    noAccess,
    failed
};

/** An open HID node: writes reports, and hands over each input report the device sends, whole, on the
    message thread as it arrives. Destroying it closes the node and ends reading at once. */
class HidConnection
{
public:
    virtual ~HidConnection() = default;

    /** Sends one output report, its bytes as they travel (the report id first, 0 on a device that
        numbers none); false when the device did not take it. */
    virtual bool send (const std::uint8_t* report, std::size_t length) = 0;
};

/** Notices about HID nodes last as long as this lives. */
class HidWatch
{
public:
    virtual ~HidWatch() = default;
};

using HidNodeCallback = std::function<void (const HidNode&)>;
using HidReportCallback = std::function<void (const std::uint8_t* report, std::size_t length)>;

/** The system's HID nodes of one maker and product. Message thread only; every callback runs there. */
class HidDevices
{
public:
    virtual ~HidDevices() = default;

    /** Tells each matching device already there on a later turn of the message loop, in the order they
        came, then each arrival and removal, until the watch is destroyed. A device is told once, by the
        first of its nodes, as soon as that node exists: also when this user may not open it. */
    virtual std::unique_ptr<HidWatch> watch (int vendorId, int productId, HidNodeCallback arrived, HidNodeCallback left) = 0;

    /** Opens a node for writing and reading; nullptr with the reason when it cannot. Reports go to
        onReport until the connection is destroyed. */
    virtual std::unique_ptr<HidConnection> open (const HidNode&, HidReportCallback onReport, HidOpenResult& result) = 0;

    /** Tells each change of who may open the node (its mode, owner or access list: a udev rule applied,
        a chmod), until the watch is destroyed: a node that could not be opened may open after one. A
        backend whose nodes always open has no change to tell, and keeps this one. */
    virtual std::unique_ptr<HidWatch> watchAccess (const HidNode&, std::function<void()> /* changed */)
    {
        return std::make_unique<HidWatch>();
    }
};
} // namespace platform
