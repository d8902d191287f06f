#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

/** The rates the panel offers, in Hz, lowest first: in its menu, on the bus and on the command line. */
inline constexpr std::array<std::uint32_t, 6> offeredSampleRates { 44100, 48000, 88200, 96000, 176400, 192000 };

/** The interface also runs at 32 kHz, which only another program sets: the panel shows it, never offers it. */
inline constexpr std::uint32_t unofferedSampleRate = 32000;

inline bool isOfferedSampleRate (double hertz)
{
    return std::find (offeredSampleRates.begin(), offeredSampleRates.end(), hertz) != offeredSampleRates.end();
}

/** A rate the interface runs at. */
inline bool isInterfaceSampleRate (double hertz)
{
    return hertz == unofferedSampleRate || isOfferedSampleRate (hertz);
}
