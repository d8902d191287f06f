#pragma once

#include <optional>
#include <string>

#include <libudev.h>

#include "platform/Hid.h"

namespace linuxhost
{
/** What a hidraw node says about its device, read when it is found: a removal carries no sysfs
    attributes any more. */
struct HidrawDeviceInfo
{
    std::string syspath;
    /** The sysfs path of the physical device the node belongs to (its USB device, else its HID device):
        the nodes of one device share it. */
    std::string device;
    /** The node as the seam names it: its device file. */
    platform::HidNode node;

    /** From a hidraw udev device; nothing when it has no device node or no vendor and product ids. */
    static std::optional<HidrawDeviceInfo> fromUdev (udev_device* hidraw);
};
} // namespace linuxhost
