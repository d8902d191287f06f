#pragma once

#include <optional>
#include <string>
#include <vector>

#include <libudev.h>

#include "host/linux/ReportDescriptor.h"
#include "platform/Hid.h"

namespace linuxhost
{
/** What a hidraw node says about its device, read once when it is found: a removal carries no sysfs
    attributes any more. */
struct HidrawDeviceInfo
{
    std::string syspath;
    std::string devnode;
    std::optional<int> vendorId;
    std::optional<int> productId;
    /** The USB parent's product string, or the HID name where there is no USB parent. */
    std::optional<std::string> product;
    std::optional<PrimaryUsage> usage;

    /** From a hidraw udev device; nothing when it has no device node. */
    static std::optional<HidrawDeviceInfo> fromUdev (udev_device* hidraw);

    /** Matches any of the criteria; no criteria matches every device. */
    bool matches (const std::vector<platform::HidMatch>& criteria) const;
};
} // namespace linuxhost
