#include "device/StatusReport.h"

std::optional<StatusReport> StatusReport::decode (const std::uint8_t* data, int size)
{
    if (data == nullptr || size != length)
        return std::nullopt;

    if (data[10] > 1)
        return std::nullopt;

    StatusReport report;
    report.inputSource = data[8];
    report.phantomPower = data[9];
    report.loopback = data[10];
    return report;
}
