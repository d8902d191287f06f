#include "host/linux/Udev.h"

#include <cstring>

namespace linuxhost
{
namespace
{
    std::optional<std::string> text (const char* value)
    {
        return value != nullptr ? std::optional<std::string> (value) : std::nullopt;
    }

    bool same (const char* value, const char* expected)
    {
        return value != nullptr && std::strcmp (value, expected) == 0;
    }
} // namespace

std::optional<std::string> sysattr (udev_device* device, const char* name)
{
    return text (udev_device_get_sysattr_value (device, name));
}

std::optional<std::string> property (udev_device* device, const char* name)
{
    return text (udev_device_get_property_value (device, name));
}

bool isOf (udev_device* device, const char* subsystem, const char* deviceType)
{
    return same (udev_device_get_subsystem (device), subsystem)
        && (deviceType == nullptr || same (udev_device_get_devtype (device), deviceType));
}
} // namespace linuxhost
