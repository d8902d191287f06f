#include "host/sim/SimulatedAudioService.h"

#include <algorithm>
#include <cmath>

#include "host/sim/SimulatedUsbDevice.h"
#include "identity/OstrelIdentity.h"

namespace sim
{
namespace
{
    using platform::AudioChange;
    using platform::AudioDeviceId;

    const std::vector<double> knownRates { 32000, 44100, 48000, 88200, 96000, 176400, 192000 };
} // namespace

SimulatedAudioService::SimulatedAudioService (SimulatorLog& eventLog)
    : log (eventLog)
{
    ostrelKept.name = ostrelProductName;
    ostrelKept.manufacturer = ostrelManufacturer;
    ostrelKept.inputChannels = 2;
    ostrelKept.outputChannels = 2;
    ostrelKept.acceptedRates = knownRates;
    ostrelKept.devicePath = simulatedUsbDevice::soundCardPath;

    addDevice ("Built-in Audio", "Generic", 2, 2, "/devices/pci0000:00/0000:00:1f.3/sound/card0");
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

std::optional<double> SimulatedAudioService::sampleRate (AudioDeviceId id) const
{
    const auto* device = find (id);
    return device != nullptr ? std::optional<double> (device->rate) : std::nullopt;
}

// The log names what a write asked for as the host's property words, which readers of older logs know.
bool SimulatedAudioService::setSampleRate (AudioDeviceId id, double hertz)
{
    auto* device = find (id);

    if (device == nullptr)
        return false;

    log.write ("audio-set " + std::to_string (id) + " nsrt **** 0 " + SimulatorLog::number (hertz));
    const auto& accepted = device->acceptedRates;

    if (std::find (accepted.begin(), accepted.end(), hertz) == accepted.end())
        return false;

    setRate (id, *device, hertz);
    return true;
}

std::vector<float> SimulatedAudioService::outputVolumes (AudioDeviceId id) const
{
    const auto* device = find (id);
    return device != nullptr && device->outputChannels > 0 ? device->decibels : std::vector<float>();
}

bool SimulatedAudioService::setOutputVolume (AudioDeviceId id, std::size_t channel, float decibels)
{
    auto* device = find (id);

    if (device == nullptr || device->outputChannels == 0 || channel >= device->decibels.size() || std::isnan (decibels))
        return false;

    log.write ("audio-set " + std::to_string (id) + " vold outp " + std::to_string (channel + 1) + " " + SimulatorLog::number (decibels));
    setDecibels (id, *device, channel, decibels);
    return true;
}

std::optional<bool> SimulatedAudioService::outputMute (AudioDeviceId id) const
{
    const auto* device = find (id);
    return device != nullptr && device->outputChannels > 0 ? std::optional<bool> (device->muted) : std::nullopt;
}

bool SimulatedAudioService::setOutputMute (AudioDeviceId id, bool muted)
{
    auto* device = find (id);

    if (device == nullptr || device->outputChannels == 0)
        return false;

    log.write ("audio-set " + std::to_string (id) + " mute outp 0 " + (muted ? "1" : "0"));
    setMute (id, *device, muted);
    return true;
}

void SimulatedAudioService::setChangeListener (platform::AudioChangeListener newListener)
{
    notices.setListener (std::move (newListener));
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
    device.acceptedRates = knownRates;

    return insert (std::move (device));
}

void SimulatedAudioService::removeDevice (AudioDeviceId id)
{
    erase (id);
}

AudioDeviceId SimulatedAudioService::insert (Device device)
{
    const auto id = nextId++;
    device.uid = "sim:" + std::to_string (id) + ":" + device.name;
    present[id] = std::move (device);
    notices.tell (0, AudioChange::deviceList);
    return id;
}

void SimulatedAudioService::erase (AudioDeviceId id)
{
    if (present.erase (id) > 0)
        notices.tell (0, AudioChange::deviceList);
}

void SimulatedAudioService::plugOstrel (int delayMs)
{
    const auto generation = ++plugGeneration;
    const auto appear = [this, generation]
    {
        if (generation == plugGeneration && ostrelId == 0)
            ostrelId = insert (ostrelKept);
    };

    if (delayMs <= 0)
        appear();
    else
        delays.postAfter (delayMs, appear);
}

void SimulatedAudioService::unplugOstrel()
{
    ++plugGeneration;

    if (ostrelId == 0)
        return;

    ostrelKept = present[ostrelId];
    erase (ostrelId);
    ostrelId = 0;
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
    notices.tell (id, AudioChange::sampleRate);
}

void SimulatedAudioService::setDecibels (AudioDeviceId id, Device& device, std::size_t channel, float dB)
{
    const auto clamped = std::clamp (dB, minimumDecibels, maximumDecibels);

    if (device.decibels[channel] == clamped)
        return;

    device.decibels[channel] = clamped;
    notices.tell (id, AudioChange::outputVolume);
}

void SimulatedAudioService::setMute (AudioDeviceId id, Device& device, bool muted)
{
    if (device.muted == muted)
        return;

    device.muted = muted;
    notices.tell (id, AudioChange::outputMute);
}
} // namespace sim
