/*
 * Builds each report in a zeroed array, so bytes not assigned go out as 0; HidLink::send adds the
 * report id in front.
 */
#include "device/ControlReport.h"

ControlReport::Bytes ControlReport::settings (int inputSource, int phantomPower, int loopbackState)
{
    Bytes bytes {};
    bytes[0] = 0x11;
    bytes[1] = 0x50;
    bytes[2] = std::uint8_t (inputSource);
    bytes[3] = std::uint8_t (phantomPower);
    bytes[4] = std::uint8_t (loopbackState & 0xFF);
    return bytes;
}

ControlReport::Bytes ControlReport::statusRequest()
{
    Bytes bytes {};
    bytes[1] = 0x51;
    return bytes;
}
