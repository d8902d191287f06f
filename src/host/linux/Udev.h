#pragma once

#include <memory>
#include <optional>
#include <string>

#include <libudev.h>

namespace linuxhost
{
/** libudev's objects, released by their own unref functions. */
struct UdevUnref
{
    void operator() (udev* context) const { udev_unref (context); }
    void operator() (udev_device* device) const { udev_device_unref (device); }
    void operator() (udev_enumerate* enumerate) const { udev_enumerate_unref (enumerate); }
    void operator() (udev_monitor* monitor) const { udev_monitor_unref (monitor); }
};

using UdevContext = std::unique_ptr<udev, UdevUnref>;
using UdevDevice = std::unique_ptr<udev_device, UdevUnref>;
using UdevEnumerate = std::unique_ptr<udev_enumerate, UdevUnref>;
using UdevMonitorHandle = std::unique_ptr<udev_monitor, UdevUnref>;

/** A sysfs attribute or a property as text; nothing when the device does not have it. */
std::optional<std::string> sysattr (udev_device*, const char* name);
std::optional<std::string> property (udev_device*, const char* name);

/** Whether the device is of that subsystem. */
bool isOf (udev_device*, const char* subsystem);
} // namespace linuxhost
