#include "host/sim/SimulatedAudioService.h"

#include <algorithm>
#include <cmath>

#include "host/sim/SimulatedUsbDevice.h"
#include "identity/OstrelIdentity.h"
#include "settings/SampleRates.h"

namespace sim
{
namespace
{
    using platform::AudioDeviceId;

    const std::vector<double> interfaceRates = []
    {
        std::vector<double> rates { unofferedSampleRate };
        rates.insert (rates.end(), offeredSampleRates.begin(), offeredSampleRates.end());
        return rates;
    }();

    /** As PipeWire's ALSA cards name and rank them. */
    const std::vector<platform::AudioCardProfile> ostrelProfiles {
        { 0, "off", "Off", 0, false, false, false },
        { 1, "output:analog-stereo+input:analog-stereo", "Analog Stereo Duplex", 6565, false, true, true },
        { 2, "pro-audio", "Pro Audio", 1, false, true, true },
    };
} // namespace

SimulatedAudioService::SimulatedAudioService (SimulatorLog& eventLog)
    : log (eventLog)
{
    ostrelKept.name = ostrelProductName;
    ostrelKept.manufacturer = ostrelManufacturer;
    ostrelKept.inputChannels = 2;
    ostrelKept.outputChannels = 2;
    ostrelKept.acceptedRates = interfaceRates;
    ostrelKept.devicePath = simulatedUsbDevice::soundCardPath;

    addDevice ("Built-in Audio", "Generic", 2, 2, "/devices/pci0000:00/0000:00:1f.3/sound/card0");
    ostrelCardId = nextId++;
}

SimulatedAudioService::~SimulatedAudioService() = default;

SimulatedAudioService::Device* SimulatedAudioService::find (AudioDeviceId id)
{
    const auto it = present.find (id);
    return it != present.end() ? &it->second : nullptr;
}

const SimulatedAudioService::Device* SimulatedAudioService::find (AudioDeviceId id) const
{
    const auto it = present.find (id);
    return it != present.end() ? &it->second : nullptr;
}

std::vector<platform::AudioDeviceInfo> SimulatedAudioService::devices() const
{
    std::vector<platform::AudioDeviceInfo> list;

    for (const auto& [id, device] : present)
        list.push_back ({ id, device.uid, device.name, device.manufacturer, device.inputChannels > 0, device.outputChannels > 0, device.devicePath });

    return list;
}

std::optional<platform::AudioDeviceValues> SimulatedAudioService::values (AudioDeviceId id) const
{
    const auto* device = find (id);
    return device != nullptr ? std::optional<platform::AudioDeviceValues> (valuesOf (id, *device)) : std::nullopt;
}

platform::AudioDeviceValues SimulatedAudioService::valuesOf (AudioDeviceId id, const Device& device)
{
    const bool hasOutput = device.outputChannels > 0;
    return { id, device.rate, hasOutput ? device.decibels : std::vector<float>(),
             hasOutput ? std::optional<bool> (device.muted) : std::nullopt };
}

// The log names each write in the words of the control FIFO's command that would make the same change
// (channels counted from 1, the left), so that a script reads and writes one vocabulary.
bool SimulatedAudioService::setSampleRate (AudioDeviceId id, double hertz)
{
    auto* device = find (id);

    if (device == nullptr)
        return false;

    log.write ("rate " + SimulatorLog::number (hertz));
    const auto& accepted = device->acceptedRates;

    if (std::find (accepted.begin(), accepted.end(), hertz) == accepted.end())
        return false;

    setRate (id, *device, hertz);
    return true;
}

bool SimulatedAudioService::setOutputVolume (AudioDeviceId id, std::size_t channel, float decibels)
{
    auto* device = find (id);

    if (device == nullptr || device->outputChannels == 0 || channel >= device->decibels.size() || std::isnan (decibels))
        return false;

    log.write ("volume " + std::to_string (channel + 1) + " " + SimulatorLog::number (decibels));
    setDecibels (id, *device, channel, decibels);
    return true;
}

bool SimulatedAudioService::setOutputMute (AudioDeviceId id, bool muted)
{
    auto* device = find (id);

    if (device == nullptr || device->outputChannels == 0)
        return false;

    log.write (std::string ("mute ") + (muted ? "1" : "0"));
    setMute (id, *device, muted);
    return true;
}

AudioDeviceId SimulatedAudioService::addDevice (std::string name, std::string manufacturer, int inputChannels, int outputChannels,
                                               std::string devicePath)
{
    Device device;
    device.devicePath = std::move (devicePath);
    device.name = std::move (name);
    device.manufacturer = std::move (manufacturer);
    device.inputChannels = inputChannels;
    device.outputChannels = outputChannels;
    device.acceptedRates = interfaceRates;

    return insert (std::move (device));
}

void SimulatedAudioService::removeDevice (AudioDeviceId id)
{
    erase (id);
}

AudioDeviceId SimulatedAudioService::insert (Device device, AudioDeviceId given)
{
    const auto id = given != 0 ? given : nextId++;
    device.uid = "sim:" + std::to_string (id) + ":" + device.name;
    present[id] = std::move (device);
    tellDevices();
    return id;
}

void SimulatedAudioService::erase (AudioDeviceId id)
{
    if (present.erase (id) > 0)
        tellDevices();
}

void SimulatedAudioService::plugOstrel (int delayMs)
{
    const auto generation = ++plugGeneration;
    const auto appear = [this, generation]
    {
        if (generation == plugGeneration && ! ostrelCardPresent)
        {
            ostrelCardPresent = true;

            if (! showOstrelProfile())
                tellDevices(); // the card alone
        }
    };

    if (delayMs <= 0)
        appear();
    else
        delays.postAfter (delayMs, appear);
}

void SimulatedAudioService::unplugOstrel()
{
    ++plugGeneration;

    if (! ostrelCardPresent)
        return;

    ostrelCardPresent = false;

    if (! showOstrelProfile())
        tellDevices();
}

bool SimulatedAudioService::showOstrelProfile()
{
    const bool wanted = ostrelCardPresent && ostrelProfiles[(std::size_t) ostrelProfile].duplex();

    if (wanted && ostrelId == 0)
    {
        ostrelId = insert (ostrelKept, ostrelCardId);
        return true;
    }

    if (! wanted && ostrelId != 0)
    {
        ostrelKept = present[ostrelId];
        erase (ostrelId);
        ostrelId = 0;
        return true;
    }

    return false;
}

std::vector<platform::AudioCardInfo> SimulatedAudioService::cards() const
{
    if (! ostrelCardPresent)
        return {};

    return { { ostrelCardId, ostrelKept.name, ostrelKept.manufacturer, ostrelKept.devicePath, ostrelProfiles, ostrelProfile } };
}

bool SimulatedAudioService::setCardProfile (AudioDeviceId card, int profileIndex)
{
    if (card != ostrelCardId || ! ostrelCardPresent || profileIndex < 0 || profileIndex >= (int) ostrelProfiles.size())
        return false;

    log.write (std::string ("profile ") + (profileIndex == 0 ? "off" : profileIndex == 1 ? "duplex" : "pro"));
    hostSetProfile (profileIndex);
    return true;
}

void SimulatedAudioService::hostSetProfile (int profileIndex)
{
    if (profileIndex < 0 || profileIndex >= (int) ostrelProfiles.size() || profileIndex == ostrelProfile)
        return;

    ostrelProfile = profileIndex;

    if (! showOstrelProfile() && ostrelCardPresent)
        tellDevices(); // the card's profile alone
}

void SimulatedAudioService::placeOstrel (std::string devicePath)
{
    ostrelKept.devicePath = std::move (devicePath);
}

AudioDeviceId SimulatedAudioService::ostrelDevice() const
{
    return ostrelId;
}

void SimulatedAudioService::acceptRates (AudioDeviceId id, std::vector<double> rates)
{
    if (auto* device = find (id))
        device->acceptedRates = std::move (rates);
}

void SimulatedAudioService::hostSetRate (AudioDeviceId id, double rate)
{
    if (auto* device = find (id))
        setRate (id, *device, rate);
}

void SimulatedAudioService::hostSetVolume (AudioDeviceId id, int channel, float dB)
{
    if (auto* device = find (id); device != nullptr && (channel == 1 || channel == 2))
        setDecibels (id, *device, (std::size_t) channel - 1, dB);
}

void SimulatedAudioService::hostSetMute (AudioDeviceId id, bool muted)
{
    if (auto* device = find (id))
        setMute (id, *device, muted);
}

void SimulatedAudioService::setRate (AudioDeviceId id, Device& device, double rate)
{
    if (device.rate == rate)
        return;

    device.rate = rate;
    tellValues (valuesOf (id, device));
}

void SimulatedAudioService::setDecibels (AudioDeviceId id, Device& device, std::size_t channel, float dB)
{
    const auto clamped = std::clamp (dB, minimumDecibels, maximumDecibels);

    if (device.decibels[channel] == clamped)
        return;

    device.decibels[channel] = clamped;
    tellValues (valuesOf (id, device));
}

void SimulatedAudioService::setMute (AudioDeviceId id, Device& device, bool muted)
{
    if (device.muted == muted)
        return;

    device.muted = muted;
    tellValues (valuesOf (id, device));
}
} // namespace sim
