#include "interface/InterfaceAudio.h"

#include <juce_core/juce_core.h>

#include "identity/OstrelIdentity.h"

namespace
{
using platform::AudioDeviceId;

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

InterfaceAudioDevices findInterfaceAudio (const platform::AudioService& host, InterfaceAudioDevices known)
{
    for (const auto& device : host.devices())
    {
        if (! isInterfaceDevice (device))
            continue;

        if (device.hasInput)
            known.input = device.id;

        if (device.hasOutput)
            known.output = device.id;
    }

    return known;
}

InterfaceAudio::InterfaceAudio (platform::AudioService& service, AudioDeviceId deviceToFollow, ValuesCallback onChange)
    : host (service), device (deviceToFollow)
{
    host.setValuesListener ([this, onChange = std::move (onChange)] (const platform::AudioDeviceValues& now)
                            {
                                if (device != 0 && now.device == device)
                                    onChange (now);
                            });
}

InterfaceAudio::~InterfaceAudio()
{
    host.setValuesListener (nullptr);
}

platform::AudioDeviceValues InterfaceAudio::values() const
{
    return host.values (device).value_or (platform::AudioDeviceValues { device, std::nullopt, {}, std::nullopt });
}

bool InterfaceAudio::setSampleRate (double hertz)
{
    return host.setSampleRate (device, hertz);
}

bool InterfaceAudio::setOutputVolume (std::size_t channel, float decibels)
{
    return host.setOutputVolume (device, channel, decibels);
}

bool InterfaceAudio::setOutputMute (bool muted)
{
    return host.setOutputMute (device, muted);
}
