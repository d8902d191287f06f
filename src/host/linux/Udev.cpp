/*
 * Wraps libudev's string lookups so that a null answer becomes an empty optional and a found value
 * is copied, which lets it outlive the device.
 */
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
} // namespace

std::optional<std::string> sysattr (udev_device* device, const char* name)
{
    return text (udev_device_get_sysattr_value (device, name));
}

std::optional<std::string> property (udev_device* device, const char* name)
{
    return text (udev_device_get_property_value (device, name));
}

bool isOf (udev_device* device, const char* subsystem)
{
    // A device without a subsystem belongs to none, and strcmp must not be given null.
    const char* actual = udev_device_get_subsystem (device);
    return actual != nullptr && std::strcmp (actual, subsystem) == 0;
}
} // namespace linuxhost
