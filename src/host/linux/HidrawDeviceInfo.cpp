#include "host/linux/HidrawDeviceInfo.h"

#include <cstdio>

#include "host/linux/Udev.h"

namespace linuxhost
{
std::optional<HidrawDeviceInfo> HidrawDeviceInfo::fromUdev (udev_device* hidraw)
{
    const char* syspath = udev_device_get_syspath (hidraw);
    const char* devnode = udev_device_get_devnode (hidraw);
    // Parents belong to the child device: they are not unreferenced here.
    auto* hid = udev_device_get_parent_with_subsystem_devtype (hidraw, "hid", nullptr);
    if (syspath == nullptr || devnode == nullptr || hid == nullptr)
        return std::nullopt;

    // HID_ID is "bus:vendor:product", each in hex.
    const auto id = property (hid, "HID_ID");
    unsigned bus = 0, vendor = 0, product = 0;
    if (! id || std::sscanf (id->c_str(), "%x:%x:%x", &bus, &vendor, &product) != 3)
        return std::nullopt;

    HidrawDeviceInfo info;
    info.syspath = syspath;
    info.node.id = devnode;
    info.node.vendorId = (int) (vendor & 0xFFFF);
    info.node.productId = (int) (product & 0xFFFF);

    // The USB parent's product string, or the HID name where there is no USB parent.
    if (auto* usb = udev_device_get_parent_with_subsystem_devtype (hidraw, "usb", "usb_device"))
        info.node.product = sysattr (usb, "product").value_or ("");
    if (info.node.product.empty())
        info.node.product = property (hid, "HID_NAME").value_or ("");

    return info;
}
} // namespace linuxhost
