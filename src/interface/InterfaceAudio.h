#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "platform/AudioService.h"

/** The host audio devices that carry the interface's input and output; 0 where none is known. */
struct InterfaceAudioDevices
{
    platform::AudioDeviceId input = 0;
    platform::AudioDeviceId output = 0;

    bool complete() const { return input != 0 && output != 0; }
};

/** One search over every host device. A device of the interface (InterfaceMatch, with the path of its
    USB device where known) that has streams in a direction becomes the device of that direction; the
    last match wins, and a direction with no match keeps what was known before. */
InterfaceAudioDevices findInterfaceAudio (const platform::AudioService&, InterfaceAudioDevices known = {},
                                          const std::string& interfacePath = {});

/** The interface's host audio device, the one that carries its output (on PipeWire the card's, which
    carries its input too and runs at the graph's rate): what it holds, told as the host changes it, and
    the panel's writes to it. Without a device there is nothing to tell and writes do nothing. Message
    thread only. */
class InterfaceAudio
{
public:
    using ValuesCallback = std::function<void (const platform::AudioDeviceValues&)>;

    /** Tells onChange what the device holds after each change, from now until this goes. */
    InterfaceAudio (platform::AudioService&, platform::AudioDeviceId, ValuesCallback onChange);
    ~InterfaceAudio();

    InterfaceAudio (const InterfaceAudio&) = delete;
    InterfaceAudio& operator= (const InterfaceAudio&) = delete;

    /** What the device holds as the host last told it: the values the changes start from. */
    platform::AudioDeviceValues values() const;

    /** Each write says whether the host took it. */
    bool setSampleRate (double hertz);
    /** Channel 0 is the left. */
    bool setOutputVolume (std::size_t channel, float decibels);
    bool setOutputMute (bool muted);

private:
    platform::AudioService& host;
    const platform::AudioDeviceId device;
};
