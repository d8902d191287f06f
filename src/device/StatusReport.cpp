/*
 * Accepts a report whole or not at all: the length check comes before bytes 8 to 10 are read, and
 * one out-of-range byte rejects all three settings.
 */
#include "device/StatusReport.h"

std::optional<StatusReport> StatusReport::decode (const std::uint8_t* data, int size)
{
    if (data == nullptr || size != length)
        return std::nullopt;

    const auto inputSource = data[8], phantomPower = data[9], loopback = data[10];
    if (inputSource > 3 || phantomPower > 1 || loopback > 1)
        return std::nullopt;

    StatusReport report;
    report.inputSource = inputSource;
    report.phantomPower = phantomPower;
    report.loopback = loopback;
    return report;
}
