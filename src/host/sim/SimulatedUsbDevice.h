#pragma once

namespace sim
{
/** Where the simulated interface is plugged in, as a Linux system would place it: its HID node and its
    sound card are both of this USB device. */
namespace simulatedUsbDevice
{
    inline constexpr const char* port = "1-1";
    inline constexpr const char* path = "/devices/simulated/usb1/1-1";
    inline constexpr const char* soundCardPath = "/devices/simulated/usb1/1-1/1-1:1.0/sound/card1";
} // namespace simulatedUsbDevice
} // namespace sim
