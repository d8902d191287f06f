/*
 * Picks the interface's input and output out of the host's audio devices and keeps both at one
 * sample rate. find() stores the matches in gInAudioObjectID and gOutAudioObjectID, and the other
 * operations read their device from there, so it has to run first. changed() and sampleRate() both
 * answer a disagreement between the two by setting rates, and changed() passes news on as
 * HostAudioChanged.
 */
#include "host/InterfaceAudio.h"

#include <algorithm>
#include <array>

#include "platform/Platform.h"

namespace
{
using platform::AudioChange;
using platform::AudioDeviceId;

constexpr int rateSettleMilliseconds = 300;
constexpr std::array<double, 7> knownRates { 32000, 44100, 48000, 88200, 96000, 176400, 192000 };

platform::AudioService& host()
{
    return platform::Platform::get().audio();
}

bool isKnownRate (double rate)
{
    return std::find (knownRates.begin(), knownRates.end(), rate) != knownRates.end();
}

/** Equal names ignoring case, or a device name the expected name begins with (an empty one does not). */
bool nameMatches (const juce::String& deviceName, const juce::String& expectedName)
{
    // The prefix test minds case, the full compare does not: for an expected name Abc Def, the
    // device names abc def and Abc match but abc does not. Every string begins with an empty one,
    // hence the guard.
    return deviceName.equalsIgnoreCase (expectedName)
        || (deviceName.isNotEmpty() && expectedName.startsWith (deviceName));
}

bool isInterfaceDevice (const platform::AudioDeviceInfo& device, const DeviceIdentity& identity)
{
    return ! device.uid.empty()
        && nameMatches (juce::String::fromUTF8 (device.name.c_str()), juce::String (identity.audioDeviceName))
        && juce::String::fromUTF8 (device.manufacturer.c_str()).equalsIgnoreCase (juce::String (identity.audioManufacturer));
}

/** Brings the device to the rate unless it already runs at it. */
void followRate (AudioDeviceId device, double rate)
{
    // An unreadable rate compares unequal to any number, so such a device is set as well.
    if (device != 0 && host().sampleRate (device) != rate)
        host().setSampleRate (device, rate);
}
} // namespace

namespace interfaceAudio
{
void find (const DeviceIdentity& identity)
{
    for (const auto& device : host().devices())
    {
        if (! isInterfaceDevice (device, identity))
            continue;

        if (device.hasInput)
            gInAudioObjectID = device.id;

        if (device.hasOutput)
            gOutAudioObjectID = device.id;
    }
}

void changed (DeviceIdentity& identity, AudioDeviceId device, AudioChange change)
{
    const auto input = gInAudioObjectID.load();
    const auto output = gOutAudioObjectID.load();

    if (device == 0 || (device != input && device != output))
        return;

    if (change != AudioChange::sampleRate)
    {
        identity.raise (HostAudioChanged);
        return;
    }

    const auto rate = host().sampleRate (device);

    if (! rate)
        return;

    // The device that changed already has this rate, so only its partner is set: with the input
    // gone to 48000 and the output at 44100, the output is set to 48000. A rate outside
    // knownRates, such as 22050, is still followed but raises nothing.
    followRate (input, *rate);
    followRate (output, *rate);

    if (isKnownRate (*rate))
        identity.raise (HostAudioChanged);
}

bool setSampleRate (double hertz)
{
    const auto input = gInAudioObjectID.load();
    const auto output = gOutAudioObjectID.load();
    host().setSampleRate (input, hertz);
    host().setSampleRate (output, hertz);

    auto inputRate = host().sampleRate (input);
    auto outputRate = host().sampleRate (output);

    if (inputRate != outputRate)
    {
        juce::Time::waitForMillisecondCounter (juce::Time::getMillisecondCounter() + rateSettleMilliseconds);
        inputRate = host().sampleRate (input);
        outputRate = host().sampleRate (output);
    }

    // Two unreadable rates compare equal too, so a value is required.
    return outputRate.has_value() && inputRate == outputRate;
}

double sampleRate()
{
    const auto inputRate = host().sampleRate (gInAudioObjectID.load());
    const auto outputRate = host().sampleRate (gOutAudioObjectID.load());

    if (inputRate == outputRate)
        return inputRate.value_or (0.0);

    if (! outputRate)
        return 0;

    // Reading can thus write: input 44100 and output 48000 sets both to 48000, and may block for
    // the settling time.
    return setSampleRate (*outputRate) ? *outputRate : 0;
}

std::optional<float> outputVolume (std::size_t channel)
{
    const auto volumes = host().outputVolumes (gOutAudioObjectID.load());
    return channel < volumes.size() ? std::optional<float> (volumes[channel]) : std::nullopt;
}

void setOutputVolume (std::size_t channel, float decibels)
{
    host().setOutputVolume (gOutAudioObjectID.load(), channel, decibels);
}

std::optional<bool> outputMute()
{
    return host().outputMute (gOutAudioObjectID.load());
}

void setOutputMute (bool muted)
{
    host().setOutputMute (gOutAudioObjectID.load(), muted);
}
} // namespace interfaceAudio
