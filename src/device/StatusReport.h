#pragma once

#include <cstdint>
#include <optional>

#include "settings/DeviceSettings.h"

/** The device's 32-byte status report: the three settings it holds. */
struct StatusReport
{
    static constexpr int length = 32;

    /** The settings a report carries; nothing for a report of another length or with a byte that is
        none of its setting's values (an input code above 3, +48V or loopback above 1), which the
        device only sends when it is confused: the last valid state then stays. */
    static std::optional<DeviceSettings> decode (const std::uint8_t* data, int size);
};
