/*
 * Decodes a report all or nothing: one invalid setting byte rejects all three.
 */
#include "device/StatusReport.h"

std::optional<DeviceSettings> StatusReport::decode (const std::uint8_t* data, int size)
{
    if (data == nullptr || size != length)
        return std::nullopt;

    const auto input = inputSourceOfCode (data[8]);
    const auto phantomPower = data[9], loopback = data[10];
    if (! input || phantomPower > 1 || loopback > 1)
        return std::nullopt;

    // With data[9] = 1 and data[10] = 0, phantom power is on with hardwarePair.
    return DeviceSettings { *input, phantomPower == 1, loopback == 1 ? Loopback::virtualPair : Loopback::hardwarePair };
}
