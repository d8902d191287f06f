#include "host/sim/SimulatedAudioService.h"

#include <algorithm>
#include <cstring>

#include "host/platform/AudioPropertyBytes.h"
#include "identity/OstrelIdentity.h"

namespace sim
{
namespace
{
    using platform::AudioObjectId;
    using platform::bytesOf;
    using platform::PropertyAddress;
    using platform::valueOf;
    namespace audio = platform::audio;

    const std::vector<double> knownRates { 32000, 44100, 48000, 88200, 96000, 176400, 192000 };

    bool isVolumeElement (const PropertyAddress& address)
    {
        return address.scope == audio::scopeOutput && (address.element == 1 || address.element == 2);
    }

    bool isMuteElement (const PropertyAddress& address)
    {
        return address.scope == audio::scopeOutput && address.element <= 2;
    }

    float scalarFromDecibels (float dB)
    {
        return (dB - SimulatedAudioService::minimumDecibels) / (SimulatedAudioService::maximumDecibels - SimulatedAudioService::minimumDecibels);
    }

    float decibelsFromScalar (float scalar)
    {
        return SimulatedAudioService::minimumDecibels + scalar * (SimulatedAudioService::maximumDecibels - SimulatedAudioService::minimumDecibels);
    }

} // namespace

SimulatedAudioService::SimulatedAudioService (SimulatorLog& eventLog)
    : log (eventLog)
{
    ostrelKept.name = ostrelProductName;
    ostrelKept.manufacturer = ostrelManufacturer;
    ostrelKept.inputChannels = 2;
    ostrelKept.outputChannels = 2;
    ostrelKept.acceptedRates = knownRates;

    addDevice ("Built-in Audio", "Generic", 2, 2);
}

SimulatedAudioService::~SimulatedAudioService() = default;

SimulatedAudioService::Device* SimulatedAudioService::find (AudioObjectId id)
{
    const auto it = devices.find (id);
    return it != devices.end() ? &it->second : nullptr;
}

const SimulatedAudioService::Device* SimulatedAudioService::find (AudioObjectId id) const
{
    const auto it = devices.find (id);
    return it != devices.end() ? &it->second : nullptr;
}

int SimulatedAudioService::read (AudioObjectId object, const PropertyAddress& address, std::vector<std::uint8_t>& bytes) const
{
    if (object == platform::systemAudioObject)
    {
        if (address.selector != audio::devices)
            return platform::audioUnknownProperty;

        std::vector<std::uint32_t> ids;

        for (const auto& entry : devices)
            ids.push_back (entry.first);

        bytes = bytesOf (ids);
        return platform::audioSuccess;
    }

    const auto* device = find (object);

    if (device == nullptr)
        return platform::audioUnknownObject;

    switch (address.selector)
    {
        case audio::streamConfiguration:
        {
            if (address.scope != audio::scopeInput && address.scope != audio::scopeOutput)
                return platform::audioUnknownProperty;

            const auto channels = (std::uint32_t) (address.scope == audio::scopeInput ? device->inputChannels : device->outputChannels);
            bytes = bytesOf (channels > 0 ? std::vector<std::uint32_t> { 1, channels } : std::vector<std::uint32_t> { 0 });
            return platform::audioSuccess;
        }
        case audio::nominalSampleRate:
            bytes = bytesOf (device->rate);
            return platform::audioSuccess;
        case audio::physicalFormat:
            bytes = bytesOf (platform::StreamFormat::pcm16Stereo (device->rate));
            return platform::audioSuccess;
        case audio::volumeDecibels:
        case audio::volumeScalar:
        {
            if (! isVolumeElement (address) || device->outputChannels == 0)
                return platform::audioUnknownProperty;

            const auto dB = device->decibels[address.element];
            bytes = bytesOf (address.selector == audio::volumeDecibels ? dB : scalarFromDecibels (dB));
            return platform::audioSuccess;
        }
        case audio::mute:
            if (! isMuteElement (address) || device->outputChannels == 0)
                return platform::audioUnknownProperty;

            bytes = bytesOf (std::uint32_t (device->muted[address.element] ? 1 : 0));
            return platform::audioSuccess;
        case audio::name:
        case audio::manufacturer:
        case audio::deviceUid:
            return platform::audioUnsupported; // text: read with getText
        default:
            return platform::audioUnknownProperty;
    }
}

int SimulatedAudioService::readBytes (AudioObjectId object, const PropertyAddress& address, std::vector<std::uint8_t>& bytes)
{
    const std::lock_guard<std::mutex> guard (lock);
    return read (object, address, bytes);
}

int SimulatedAudioService::getText (AudioObjectId object, const PropertyAddress& address, std::string& text)
{
    const std::lock_guard<std::mutex> guard (lock);
    const auto* device = find (object);

    if (device == nullptr)
        return platform::audioUnknownObject;

    switch (address.selector)
    {
        case audio::name: text = device->name; return platform::audioSuccess;
        case audio::manufacturer: text = device->manufacturer; return platform::audioSuccess;
        case audio::deviceUid: text = device->uid; return platform::audioSuccess;
        default: return platform::audioUnknownProperty;
    }
}

int SimulatedAudioService::setData (AudioObjectId object, const PropertyAddress& address, std::uint32_t size, const void* data)
{
    const std::lock_guard<std::mutex> guard (lock);
    auto* device = find (object);

    if (device == nullptr)
        return platform::audioUnknownObject;

    const auto logWrite = [&] (double value)
    {
        log.write ("audio-set " + std::to_string (object) + " " + platform::fourCharText (address.selector) + " "
                   + platform::fourCharText (address.scope) + " " + std::to_string (address.element) + " " + SimulatorLog::number (value));
    };

    const auto takeRate = [&] (double rate)
    {
        logWrite (rate);
        const auto& accepted = device->acceptedRates;

        if (std::find (accepted.begin(), accepted.end(), rate) == accepted.end())
            return (int) platform::audioUnsupported;

        setRate (object, *device, rate);
        return (int) platform::audioSuccess;
    };

    switch (address.selector)
    {
        case audio::nominalSampleRate:
            if (size < sizeof (double) || data == nullptr)
                return platform::audioBadSize;

            return takeRate (valueOf<double> (data));

        case audio::physicalFormat:
            if (size < sizeof (platform::StreamFormat) || data == nullptr)
                return platform::audioBadSize;

            return takeRate (valueOf<platform::StreamFormat> (data).sampleRate);

        case audio::volumeDecibels:
        case audio::volumeScalar:
        {
            if (! isVolumeElement (address) || device->outputChannels == 0)
                return platform::audioUnknownProperty;
            if (size < sizeof (float) || data == nullptr)
                return platform::audioBadSize;

            const auto value = valueOf<float> (data);
            logWrite (value);
            setDecibels (object, *device, (int) address.element,
                         address.selector == audio::volumeDecibels ? value : decibelsFromScalar (std::clamp (value, 0.0f, 1.0f)));
            return platform::audioSuccess;
        }

        case audio::mute:
        {
            if (! isMuteElement (address) || device->outputChannels == 0)
                return platform::audioUnknownProperty;
            if (size < sizeof (std::uint32_t) || data == nullptr)
                return platform::audioBadSize;

            const auto value = valueOf<std::uint32_t> (data);
            logWrite (value);
            setMute (object, *device, (int) address.element, value != 0);
            return platform::audioSuccess;
        }

        default:
            return platform::audioUnknownProperty;
    }
}

int SimulatedAudioService::addListener (AudioObjectId object, const PropertyAddress& address, platform::PropertyListener listener)
{
    const std::lock_guard<std::mutex> guard (lock);

    if (object != platform::systemAudioObject)
    {
        auto* device = find (object);

        if (device == nullptr)
            return platform::audioUnknownObject;

        if (device->failNextListener)
        {
            device->failNextListener = false;
            return platform::audioIllegalOperation;
        }
    }

    listeners.add (object, address, std::move (listener));
    return platform::audioSuccess;
}

AudioObjectId SimulatedAudioService::addDevice (std::string name, std::string manufacturer, int inputChannels, int outputChannels)
{
    Device device;
    device.name = std::move (name);
    device.manufacturer = std::move (manufacturer);
    device.inputChannels = inputChannels;
    device.outputChannels = outputChannels;
    device.acceptedRates = knownRates;

    const std::lock_guard<std::mutex> guard (lock);
    return insert (std::move (device));
}

void SimulatedAudioService::removeDevice (AudioObjectId id)
{
    const std::lock_guard<std::mutex> guard (lock);
    erase (id);
}

AudioObjectId SimulatedAudioService::insert (Device device)
{
    const auto id = nextId++;
    device.uid = "sim:" + std::to_string (id) + ":" + device.name;
    devices[id] = std::move (device);
    notify (platform::systemAudioObject, { { audio::devices, audio::scopeGlobal, audio::elementMain } });
    return id;
}

void SimulatedAudioService::erase (AudioObjectId id)
{
    if (devices.erase (id) == 0)
        return;

    listeners.removeObject (id);
    notify (platform::systemAudioObject, { { audio::devices, audio::scopeGlobal, audio::elementMain } });
}

void SimulatedAudioService::plugOstrel (int delayMs)
{
    const std::lock_guard<std::mutex> guard (lock);
    const auto generation = ++plugGeneration;
    const auto appear = [this, generation]
    {
        const std::lock_guard<std::mutex> appearing (lock);

        if (generation == plugGeneration && ostrelId == 0)
            ostrelId = insert (ostrelKept);
    };

    if (delayMs <= 0)
    {
        if (ostrelId == 0)
            ostrelId = insert (ostrelKept);
    }
    else
    {
        notifier.performAfter (delayMs, appear);
    }
}

void SimulatedAudioService::unplugOstrel()
{
    const std::lock_guard<std::mutex> guard (lock);
    ++plugGeneration;

    if (ostrelId == 0)
        return;

    ostrelKept = devices[ostrelId];
    erase (ostrelId);
    ostrelId = 0;
}

AudioObjectId SimulatedAudioService::ostrelDevice() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return ostrelId;
}

void SimulatedAudioService::acceptRates (AudioObjectId id, std::vector<double> rates)
{
    const std::lock_guard<std::mutex> guard (lock);

    if (auto* device = find (id))
        device->acceptedRates = std::move (rates);
}

void SimulatedAudioService::hostSetRate (AudioObjectId id, double rate)
{
    const std::lock_guard<std::mutex> guard (lock);

    if (auto* device = find (id))
        setRate (id, *device, rate);
}

void SimulatedAudioService::hostSetVolume (AudioObjectId id, int element, float dB)
{
    const std::lock_guard<std::mutex> guard (lock);

    if (auto* device = find (id); device != nullptr && (element == 1 || element == 2))
        setDecibels (id, *device, element, dB);
}

void SimulatedAudioService::hostSetMute (AudioObjectId id, bool muted)
{
    const std::lock_guard<std::mutex> guard (lock);

    if (auto* device = find (id))
        setMute (id, *device, (int) audio::elementMain, muted);
}

void SimulatedAudioService::failNextListenerRegistration (AudioObjectId id)
{
    const std::lock_guard<std::mutex> guard (lock);

    if (auto* device = find (id))
        device->failNextListener = true;
}

double SimulatedAudioService::nominalRate (AudioObjectId id) const
{
    const std::lock_guard<std::mutex> guard (lock);
    const auto* device = find (id);
    return device != nullptr ? device->rate : 0.0;
}

float SimulatedAudioService::volume (AudioObjectId id, int element) const
{
    const std::lock_guard<std::mutex> guard (lock);
    const auto* device = find (id);
    return device != nullptr && element >= 0 && element <= 2 ? device->decibels[element] : 0.0f;
}

bool SimulatedAudioService::mute (AudioObjectId id, int element) const
{
    const std::lock_guard<std::mutex> guard (lock);
    const auto* device = find (id);
    return device != nullptr && element >= 0 && element <= 2 && device->muted[element];
}

void SimulatedAudioService::setRate (AudioObjectId id, Device& device, double rate)
{
    if (device.rate == rate)
        return;

    device.rate = rate;
    notify (id, { { audio::nominalSampleRate, audio::wildcard, audio::elementMain } });
}

void SimulatedAudioService::setDecibels (AudioObjectId id, Device& device, int element, float dB)
{
    const auto clamped = std::clamp (dB, minimumDecibels, maximumDecibels);

    if (device.decibels[element] == clamped)
        return;

    device.decibels[element] = clamped;
    const auto e = (std::uint32_t) element;
    notify (id, { { audio::volumeDecibels, audio::scopeOutput, e }, { audio::volumeScalar, audio::scopeOutput, e } });
}

void SimulatedAudioService::setMute (AudioObjectId id, Device& device, int element, bool muted)
{
    if (device.muted[element] == muted)
        return;

    device.muted[element] = muted;
    notify (id, { { audio::mute, audio::scopeOutput, (std::uint32_t) element } });
}

void SimulatedAudioService::notify (AudioObjectId id, std::vector<PropertyAddress> changed)
{
    // Called with the lock held: posting in that order keeps notifications in the order of the changes.
    listeners.changed (id, changed);
}
} // namespace sim
