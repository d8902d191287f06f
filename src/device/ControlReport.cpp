/*
 * Builds the reports in arrays that start zeroed, so a byte not assigned goes out as 0, and keeps
 * only each code's low byte.
 */
#include "device/ControlReport.h"

ControlReport::Bytes ControlReport::settings (const DeviceSettings& settings)
{
    Bytes bytes {};
    bytes[0] = 0x11;
    bytes[1] = 0x50;
    bytes[2] = std::uint8_t (codeOf (settings.input));
    bytes[3] = settings.phantomPower ? 1 : 0;
    bytes[4] = std::uint8_t (codeOf (settings.loopback) & 0xFF);
    return bytes;
}

ControlReport::Bytes ControlReport::statusRequest()
{
    Bytes bytes {};
    bytes[1] = 0x51;
    return bytes;
}
