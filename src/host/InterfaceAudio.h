#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <optional>

#include "device/DeviceState.h"
#include "platform/AudioService.h"

/** The interface's host audio devices: finding them, following their changes, and the sample rate,
    output volume and mute the panel shows. Every operation addresses gInAudioObjectID or
    gOutAudioObjectID; without the device reads give nothing and writes do nothing. Message thread only. */
namespace interfaceAudio
{
/** One search over every host device. A device whose name and maker match and that has streams in a
    direction becomes the device of that direction; the last match wins, and a search finding none
    keeps what an earlier one found. */
void find (const DeviceIdentity&);

/** A change the host audio service told: raises HostAudioChanged for those of the interface's devices
    that the panel shows, and brings both devices to a sample rate one of them took. */
void changed (DeviceIdentity&, platform::AudioDeviceId, platform::AudioChange);

/** Sets the rate on both devices; true when both then agree. */
bool setSampleRate (double hertz);

/** The rate in Hz, 0 when none can be read. When the devices disagree the output device's rate rules. */
double sampleRate();

/** Output volume in dB of channel 0 (left) or 1 (right) of the output device. */
std::optional<float> outputVolume (std::size_t channel);
void setOutputVolume (std::size_t channel, float decibels);

std::optional<bool> outputMute();
void setOutputMute (bool muted);
} // namespace interfaceAudio
