#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform
{
/** The registry properties of one USB device, under the keys below. A missing key is a missing value. */
struct UsbDeviceProperties
{
    std::map<std::string, std::string> strings;
    std::map<std::string, std::int64_t> numbers;

    std::optional<std::string> string (const std::string& key) const;
    std::optional<std::int64_t> number (const std::string& key) const;
};

inline constexpr const char* usbVendorNameKey = "USB Vendor Name";
inline constexpr const char* usbProductNameKey = "USB Product Name";
inline constexpr const char* usbVendorIdKey = "idVendor";
inline constexpr const char* usbProductIdKey = "idProduct";

using UsbDevicesCallback = std::function<void (const std::vector<UsbDeviceProperties>& devices)>;

/** Arrival and removal of USB devices (every device: filtering is the caller's). */
class UsbPresence
{
public:
    virtual ~UsbPresence() = default;

    /** Starts watching. Before returning it calls onRemoved with the removals not yet reported (none at
        the first call) and then onArrived with the devices present now; later arrivals and removals
        come on the message thread. One watch per presence: a later call replaces the earlier one,
        whose callbacks are not called again once it returns. */
    virtual void watch (UsbDevicesCallback onArrived, UsbDevicesCallback onRemoved) = 0;
};
} // namespace platform
