#pragma once

#include <atomic>
#include <cstdint>

/** Input source codes, as the reports, the reported state and the settings carry them. */
enum InputSource : int
{
    inputLine = 0,
    inputMic = 1,
    inputHiZ = 2,
    inputMicHiZ = 3
};

/** The settings the device reported last: written by the reader thread, read on the message thread. */
struct MixerState
{
    std::atomic<std::int32_t> InputSeletion { 0 };
    std::atomic<std::int32_t> PhantomPower { 0 };
    std::atomic<std::int32_t> I2CSetting { 0 };
};
