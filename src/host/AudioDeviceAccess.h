#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

#include "device/DeviceState.h"
#include "host/platform/AudioProperties.h"

/** The interface's host audio devices: finding them, following their changes, and the sample rate,
    output volume and mute the panel shows. Every operation addresses gInAudioObjectID or
    gOutAudioObjectID; on an id of 0 reads give back their starting value and writes do nothing. */

/** One search over every host device, first for input streams, then for output streams. A matching
    device gets the change listener and becomes the id of its direction; the last match wins. */
void CreateInputDeviceArray (const juce::String& expectedName, const juce::String& expectedManufacturer,
                             DeviceIdentity& identity);

/** The change listener, on a thread of the audio service: raises HostAudioChanged for the changes the
    panel shows, and brings both devices to a sample rate one of them took. Returns 0. */
int myAudioObjectPropertyListenerProc (platform::AudioObjectId object, std::uint32_t addressCount,
                                       const platform::PropertyAddress* addresses, DeviceIdentity* identity);

/** Sets the rate on both devices (32000 Hz through the physical format); true when both then agree. */
bool hw_setSampleRate (double rate);

/** The rate in Hz, 0 when none can be read. When the devices disagree the output device's rate rules. */
double hw_getSampleRate();

/** Output volume in dB of element 1 (left) or 2 (right) of the output device; a failed read leaves
    the value as it was. */
void readOutputVolume (std::uint32_t element, float& decibels);
void writeOutputVolume (std::uint32_t element, float decibels);

/** The output device's main mute (element 0), 0 or 1; a failed read leaves the value as it was. */
void readOutputMute (std::uint32_t& muted);
void writeOutputMute (std::uint32_t element, std::uint32_t muted);
