#include "host/linux/HidrawDeviceInfo.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "host/linux/Udev.h"

namespace linuxhost
{
namespace
{
    /** HID_ID is "bus:vendor:product", each in hex. */
    void readIds (udev_device* hid, HidrawDeviceInfo& info)
    {
        const auto id = property (hid, "HID_ID");
        unsigned bus = 0, vendor = 0, product = 0;

        if (id && std::sscanf (id->c_str(), "%x:%x:%x", &bus, &vendor, &product) == 3)
        {
            info.vendorId = (int) (vendor & 0xFFFF);
            info.productId = (int) (product & 0xFFFF);
        }
    }

    /** The descriptor is binary, with zero bytes in it: read the file, not the attribute's text. */
    std::vector<std::uint8_t> reportDescriptor (udev_device* hid)
    {
        const char* path = udev_device_get_syspath (hid);
        if (path == nullptr)
            return {};

        std::ifstream file (std::string (path) + "/report_descriptor", std::ios::binary);
        return { std::istreambuf_iterator<char> (file), std::istreambuf_iterator<char>() };
    }

    bool matchesOne (const HidrawDeviceInfo& info, const platform::HidMatch& match)
    {
        const auto fits = [] (int wanted, std::optional<int> actual) { return wanted <= 0 || actual == wanted; };
        const auto usagePage = info.usage ? std::optional<int> (info.usage->usagePage) : std::nullopt;
        const auto usage = info.usage ? std::optional<int> (info.usage->usage) : std::nullopt;

        return fits (match.vendorId, info.vendorId) && fits (match.productId, info.productId)
            && fits (match.primaryUsagePage, usagePage) && fits (match.primaryUsage, usage);
    }
} // namespace

std::optional<HidrawDeviceInfo> HidrawDeviceInfo::fromUdev (udev_device* hidraw)
{
    const char* syspath = udev_device_get_syspath (hidraw);
    const char* devnode = udev_device_get_devnode (hidraw);
    if (syspath == nullptr || devnode == nullptr)
        return std::nullopt;

    HidrawDeviceInfo info;
    info.syspath = syspath;
    info.devnode = devnode;

    // Parents belong to the child device: they are not unreferenced here.
    if (auto* hid = udev_device_get_parent_with_subsystem_devtype (hidraw, "hid", nullptr))
    {
        readIds (hid, info);
        const auto descriptor = reportDescriptor (hid);
        info.usage = primaryUsage (descriptor.data(), descriptor.size());
        info.product = property (hid, "HID_NAME");
    }

    if (auto* usb = udev_device_get_parent_with_subsystem_devtype (hidraw, "usb", "usb_device"))
        if (auto product = sysattr (usb, "product"))
            info.product = std::move (product);

    return info;
}

bool HidrawDeviceInfo::matches (const std::vector<platform::HidMatch>& criteria) const
{
    return criteria.empty()
        || std::any_of (criteria.begin(), criteria.end(), [this] (const auto& match) { return matchesOne (*this, match); });
}
} // namespace linuxhost
