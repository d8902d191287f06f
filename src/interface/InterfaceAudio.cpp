#include "interface/InterfaceAudio.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>

#include "identity/OstrelIdentity.h"

namespace
{
using platform::AudioChange;
using platform::AudioDeviceId;

constexpr std::array<double, 7> knownRates { 32000, 44100, 48000, 88200, 96000, 176400, 192000 };

bool isKnownRate (double rate)
{
    return std::find (knownRates.begin(), knownRates.end(), rate) != knownRates.end();
}

/** Equal names ignoring case, or a device name the expected name begins with (an empty one does not). */
bool nameMatches (const juce::String& deviceName, const juce::String& expectedName)
{
    return deviceName.equalsIgnoreCase (expectedName)
        || (deviceName.isNotEmpty() && expectedName.startsWith (deviceName));
}

bool isInterfaceDevice (const platform::AudioDeviceInfo& device)
{
    return ! device.uid.empty()
        && nameMatches (juce::String::fromUTF8 (device.name.c_str()), ostrelProductName)
        && juce::String::fromUTF8 (device.manufacturer.c_str()).equalsIgnoreCase (ostrelManufacturer);
}
} // namespace

bool liesBelow (const std::string& devicePath, const std::string& usbDevicePath)
{
    if (devicePath.empty() || usbDevicePath.empty() || devicePath.compare (0, usbDevicePath.size(), usbDevicePath) != 0)
        return false;

    return devicePath.size() == usbDevicePath.size() || devicePath[usbDevicePath.size()] == '/';
}

InterfaceAudioDevices findInterfaceAudio (const platform::AudioService& host, InterfaceAudioDevices known, const std::string& interfacePath)
{
    const auto devices = host.devices();
    // Two interfaces of one make carry the same names: only where the devices are placed tells them apart.
    const bool byPath = std::any_of (devices.begin(), devices.end(), [&] (const auto& d) { return liesBelow (d.devicePath, interfacePath); });

    for (const auto& device : devices)
    {
        const bool belongs = byPath ? ! device.uid.empty() && liesBelow (device.devicePath, interfacePath)
                                    : isInterfaceDevice (device) && (interfacePath.empty() || device.devicePath.empty());

        if (! belongs)
            continue;

        if (device.hasInput)
            known.input = device.id;

        if (device.hasOutput)
            known.output = device.id;
    }

    return known;
}

InterfaceAudio::InterfaceAudio (platform::AudioService& service, InterfaceAudioDevices devices)
    : host (service), ids (devices)
{
    // The interface runs both directions at one rate: an input found at another rate than the output's
    // is brought to it now, so that reading the rate never has to write it.
    if (const auto rate = host.sampleRate (ids.output))
        followRate (ids.input, *rate);
}

void InterfaceAudio::followRate (AudioDeviceId device, double rate)
{
    if (device != 0 && host.sampleRate (device) != rate)
        host.setSampleRate (device, rate);
}

bool InterfaceAudio::changed (AudioDeviceId device, AudioChange change)
{
    if (! ids.contains (device))
        return false;

    if (change != AudioChange::sampleRate)
        return true;

    const auto rate = host.sampleRate (device);

    if (! rate)
        return false;

    followRate (ids.input, *rate);
    followRate (ids.output, *rate);
    return isKnownRate (*rate);
}

bool InterfaceAudio::setSampleRate (double hertz)
{
    host.setSampleRate (ids.input, hertz);
    host.setSampleRate (ids.output, hertz);

    // The service shows a write from the moment it is made, so there is nothing to wait for: a rate
    // one device refused is told by the two disagreeing now.
    const auto outputRate = host.sampleRate (ids.output);
    return outputRate.has_value() && host.sampleRate (ids.input) == outputRate;
}

double InterfaceAudio::sampleRate() const
{
    return host.sampleRate (ids.output).value_or (0.0);
}

std::optional<float> InterfaceAudio::outputVolume (std::size_t channel) const
{
    const auto volumes = host.outputVolumes (ids.output);
    return channel < volumes.size() ? std::optional<float> (volumes[channel]) : std::nullopt;
}

void InterfaceAudio::setOutputVolume (std::size_t channel, float decibels)
{
    host.setOutputVolume (ids.output, channel, decibels);
}

std::optional<bool> InterfaceAudio::outputMute() const
{
    return host.outputMute (ids.output);
}

void InterfaceAudio::setOutputMute (bool muted)
{
    host.setOutputMute (ids.output, muted);
}
