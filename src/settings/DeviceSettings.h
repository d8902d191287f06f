#pragma once

#include <optional>

/** The interface's analogue input. Its value is the code the reports and the settings file carry. */
enum class InputSource : int
{
    line = 0,
    mic = 1,
    hiZ = 2,
    micHiZ = 3
};

/** The playback pair the interface records on its channels 3 and 4. Its value is what the settings
    file stores; the control report carries its low 8 bits, so none goes out as 0xFF. The device itself
    only ever reports one of the pairs. */
enum class Loopback : int
{
    none = -1,
    hardwarePair = 0,
    virtualPair = 1
};

/** The three settings the interface holds: always sent as one set, and reported as one. The defaults
    are the device's zeros, what it is taken to hold before it has reported anything. */
struct DeviceSettings
{
    InputSource input = InputSource::line;
    bool phantomPower = false;
    Loopback loopback = Loopback::hardwarePair;

    bool operator== (const DeviceSettings& other) const
    {
        return input == other.input && phantomPower == other.phantomPower && loopback == other.loopback;
    }
};

constexpr int codeOf (InputSource source) { return static_cast<int> (source); }
constexpr int codeOf (Loopback loopback) { return static_cast<int> (loopback); }

/** The input a code names; nothing for any other number. */
constexpr std::optional<InputSource> inputSourceOfCode (int code)
{
    if (code < codeOf (InputSource::line) || code > codeOf (InputSource::micHiZ))
        return std::nullopt;

    return static_cast<InputSource> (code);
}

/** +48V can only be on with a microphone input. */
constexpr bool takesPhantomPower (InputSource source)
{
    return source == InputSource::mic || source == InputSource::micHiZ;
}
