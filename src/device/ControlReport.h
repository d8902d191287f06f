#pragma once

#include <array>
#include <cstdint>

#include "settings/DeviceSettings.h"

/** The two 16-byte output reports the panel sends to the interface (report id 0). */
struct ControlReport
{
    static constexpr std::size_t length = 16;
    using Bytes = std::array<std::uint8_t, length>;

    /** The complete set of settings: the device always receives all three together. */
    static Bytes settings (const DeviceSettings&);

    /** Asks the device to answer with a status report. */
    static Bytes statusRequest();
};
