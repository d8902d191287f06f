#pragma once

#include <array>
#include <cstdint>

/** The two 16-byte output reports the panel sends to the interface (report id 0). */
struct ControlReport
{
    static constexpr std::size_t length = 16;
    using Bytes = std::array<std::uint8_t, length>;

    /** The complete set of settings: the device always receives all three together. The loopback
        state travels as its low 8 bits, so "neither source" (-1) goes out as 0xFF. */
    static Bytes settings (int inputSource, int phantomPower, int loopbackState);

    /** Asks the device to answer with a status report. */
    static Bytes statusRequest();
};
