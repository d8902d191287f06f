/*
 * Picks the interface's input and output devices from the host's list, and passes one device's
 * values and writes between the host and the panel. The search keeps no state of its own: the
 * caller hands in what is known and gets it back updated.
 */
#include "interface/InterfaceAudio.h"

#include "interface/InterfaceMatch.h"

InterfaceAudioDevices findInterfaceAudio (const platform::AudioService& host, InterfaceAudioDevices known, const std::string& interfacePath)
{
    const auto devices = host.devices();
    const InterfaceMatch interface (devices, interfacePath);

    for (const auto& device : devices)
    {
        // A device with an empty uid is passed over even if it matches.
        if (device.uid.empty() || ! interface.matches (device))
            continue;

        if (device.hasInput)
            known.input = device.id;

        if (device.hasOutput)
            known.output = device.id;
    }

    return known;
}

InterfaceAudio::InterfaceAudio (platform::AudioService& service, platform::AudioDeviceId deviceToFollow, ValuesCallback onChange)
    : host (service), device (deviceToFollow)
{
    // The listener captures this, so the destructor has to clear it.
    host.setValuesListener ([this, onChange = std::move (onChange)] (const platform::AudioDeviceValues& now)
                            {
                                // Id 0 stands for no device, so a notice carrying 0 must not count
                                // as a match.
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
    // When the host has no values, the caller still gets the device id, with the rest empty.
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
