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

    // The USB parent says what the device is and where it is plugged in; the HID name stands in for
    // its product string where there is no USB parent.
    auto* usb = udev_device_get_parent_with_subsystem_devtype (hidraw, "usb", "usb_device");
    auto* device = usb != nullptr ? usb : hid;
    if (const char* devicePath = udev_device_get_syspath (device))
        info.device = devicePath;

    if (usb != nullptr)
    {
        info.node.product = sysattr (usb, "product").value_or ("");
        info.node.manufacturer = sysattr (usb, "manufacturer").value_or ("");
        info.node.serial = sysattr (usb, "serial").value_or ("");
        if (const char* port = udev_device_get_sysname (usb))
            info.node.port = port;
        // As PipeWire names a sound card's place (its device.sysfs.path): both are udev's devpath.
        if (const char* devpath = udev_device_get_devpath (usb))
            info.node.devicePath = devpath;
    }
    if (info.node.product.empty())
        info.node.product = property (hid, "HID_NAME").value_or ("");

    return info;
}
} // namespace linuxhost
