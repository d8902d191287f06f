#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/AudioService.h"

/** The host audio devices that carry the interface's input and output; 0 where none is known. */
struct InterfaceAudioDevices
{
    platform::AudioDeviceId input = 0;
    platform::AudioDeviceId output = 0;

    bool complete() const { return input != 0 && output != 0; }
    bool contains (platform::AudioDeviceId device) const { return device != 0 && (device == input || device == output); }
};

/** One search over every host device. A device that belongs to the interface and has streams in a
    direction becomes the device of that direction; the last match wins, and a direction with no match
    keeps what was known before. Given the path of the interface's USB device (HidNode::devicePath), the
    devices that lie below it are the interface's, whatever their names; only where none does (the host
    tells no paths) a device of no path whose name and maker are the interface's is. Without a path,
    name and maker decide. */
InterfaceAudioDevices findInterfaceAudio (const platform::AudioService&, InterfaceAudioDevices known = {},
                                          const std::string& interfacePath = {});

/** Whether a host device's path lies below (or is) the path of a USB device; false for either empty. */
bool liesBelow (const std::string& devicePath, const std::string& usbDevicePath);

/** What the panel shows of the interface's host audio devices: the sample rate, output volume and
    mute. Without a device reads give nothing and writes do nothing. Message thread only. */
class InterfaceAudio
{
public:
    InterfaceAudio (platform::AudioService&, InterfaceAudioDevices);

    const InterfaceAudioDevices& devices() const { return ids; }

    /** A change the host told about one of the devices: true when the panel should show it again.
        A sample rate one of them took is brought to the other. */
    bool changed (platform::AudioDeviceId, platform::AudioChange);

    /** Sets the rate on both devices; true when both then agree. */
    bool setSampleRate (double hertz);
    /** The output device's rate in Hz, which rules the input's; 0 when none can be read. */
    double sampleRate() const;

    /** Output volume in dB of channel 0 (left) or 1 (right) of the output device. */
    std::optional<float> outputVolume (std::size_t channel) const;
    void setOutputVolume (std::size_t channel, float decibels);

    std::optional<bool> outputMute() const;
    void setOutputMute (bool muted);

private:
    void followRate (platform::AudioDeviceId, double rate);

    platform::AudioService& host;
    InterfaceAudioDevices ids;
};
