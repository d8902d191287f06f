#include "host/linux/PipeWireAudioService.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include <spa/param/param.h>

#include "host/platform/AudioPropertyBytes.h"

namespace linuxhost
{
namespace
{
    using platform::AudioObjectId;
    using platform::bytesOf;
    using platform::PropertyAddress;
    using platform::valueOf;
    namespace audio = platform::audio;

    std::size_t channelCount (const AudioDevice& device)
    {
        return device.outputVolume ? device.outputVolume->channelVolumes.size() : 0;
    }

    bool isVolumeElement (const AudioDevice& device, const PropertyAddress& address)
    {
        return address.scope == audio::scopeOutput && address.element >= 1 && address.element <= channelCount (device);
    }

    bool isMuteElement (const AudioDevice& device, const PropertyAddress& address)
    {
        return address.scope == audio::scopeOutput && device.outputVolume && address.element <= channelCount (device);
    }

    float decibelsOf (float linear)
    {
        return std::max (PipeWireAudioService::silenceDecibels, 20.0f * std::log10 (std::max (linear, 0.0f)));
    }

    std::vector<PropertyAddress> everything (const AudioDevice& device)
    {
        std::vector<PropertyAddress> addresses { { audio::nominalSampleRate, audio::wildcard, audio::elementMain },
                                                 { audio::mute, audio::scopeOutput, audio::elementMain } };

        for (std::uint32_t element = 1; element <= channelCount (device); ++element)
        {
            addresses.push_back ({ audio::volumeDecibels, audio::scopeOutput, element });
            addresses.push_back ({ audio::volumeScalar, audio::scopeOutput, element });
        }

        return addresses;
    }
} // namespace

PipeWireAudioService::PipeWireAudioService()
    : connection (std::make_unique<PipeWireConnection> ([this] (PipeWireConnection& from, const Graph& graph) { update (from, graph); }))
{
}

PipeWireAudioService::~PipeWireAudioService()
{
    // The graph-wide rate was forced for the interface; once the panel is gone nobody would undo it.
    bool release = false;
    {
        const std::lock_guard<std::mutex> guard (lock);
        release = forcedRate > 0;
    }

    if (release)
    {
        connection->setForceRate (0);
        connection->sync();
    }

    connection.reset();
}

void PipeWireAudioService::update (PipeWireConnection& from, const Graph& graph)
{
    auto described = describeDevices (graph);
    bool releaseRate = false;

    {
        const std::lock_guard<std::mutex> guard (lock);
        // Each of this service's writes comes back as one update, in order; until the last has, the rate
        // it wrote is the one to show, or an earlier write's late echo would show an older rate meanwhile.
        const auto updates = graph.forceRateUpdates >= forceRateUpdatesSeen ? graph.forceRateUpdates - forceRateUpdatesSeen
                                                                             : graph.forceRateUpdates;
        forceRateUpdatesSeen = graph.forceRateUpdates;
        const auto answered = std::min (updates, rateWritesUnanswered);
        rateWritesUnanswered = graph.connected ? rateWritesUnanswered - answered : 0;

        if (rateWritesUnanswered == 0)
            pendingRate.reset();

        // Another program forcing a rate after ours makes it theirs to undo.
        if (! graph.connected || (forcedRate > 0 && updates > answered && graph.forceRate != forcedRate))
        {
            forcedRate = 0;
            forcedFor.clear();
        }

        std::set<AudioObjectId> taken;
        std::map<AudioObjectId, AudioDevice> nextReported, next;
        bool forcedDevicePresent = false;

        for (auto& device : described)
        {
            const auto id = idFor (device.uid, taken);
            forcedDevicePresent = forcedDevicePresent || forcedFor.count (device.uid) > 0;
            nextReported[id] = device;

            if (pendingRate)
                device.rate = *pendingRate;

            if (const auto pending = pendingVolumes.find (id); pending != pendingVolumes.end())
            {
                if (device.outputVolume == pending->second.reportedAtWrite)
                    device.outputVolume = pending->second.shown;
                else
                    pendingVolumes.erase (pending);
            }

            next[id] = std::move (device);
        }

        releaseRate = forcedRate > 0 && ! forcedDevicePresent;

        if (releaseRate)
        {
            forcedRate = 0;
            forcedFor.clear();
        }

        for (auto it = pendingVolumes.begin(); it != pendingVolumes.end();)
            it = next.count (it->first) > 0 ? std::next (it) : pendingVolumes.erase (it);

        bool listChanged = next.size() != devices.size();

        for (const auto& [id, device] : next)
        {
            const auto before = devices.find (id);
            listChanged = listChanged || before == devices.end();
            notifyDifferences (id, before != devices.end() ? &before->second : nullptr, device);
        }

        if (listChanged)
            notify (platform::systemAudioObject, { { audio::devices, audio::scopeGlobal, audio::elementMain } });

        devices = std::move (next);
        reported = std::move (nextReported);
    }

    // The interface that the rate was forced for is gone: the desktop's other audio goes back to the
    // rate PipeWire would choose.
    if (releaseRate)
        from.setForceRate (0);
}

AudioObjectId PipeWireAudioService::idFor (const std::string& uid, std::set<AudioObjectId>& taken)
{
    const auto known = idsByUid.find (uid);

    if (known != idsByUid.end() && taken.insert (known->second).second)
        return known->second;

    // Two live devices with one uid: the second gets an id of its own for as long as it is there.
    const auto id = nextId++;

    if (known == idsByUid.end())
        idsByUid[uid] = id;

    taken.insert (id);
    return id;
}

void PipeWireAudioService::notifyDifferences (AudioObjectId id, const AudioDevice* before, const AudioDevice& after)
{
    if (before == nullptr)
    {
        notify (id, everything (after));
        return;
    }

    std::vector<PropertyAddress> changed;

    if (before->rate != after.rate)
        changed.push_back ({ audio::nominalSampleRate, audio::wildcard, audio::elementMain });

    const auto volumesBefore = before->outputVolume ? before->outputVolume->channelVolumes : std::vector<float>();
    const auto volumesAfter = after.outputVolume ? after.outputVolume->channelVolumes : std::vector<float>();

    for (std::size_t channel = 0; channel < std::max (volumesBefore.size(), volumesAfter.size()); ++channel)
    {
        if (channel < volumesBefore.size() && channel < volumesAfter.size() && volumesBefore[channel] == volumesAfter[channel])
            continue;

        const auto element = (std::uint32_t) channel + 1;
        changed.push_back ({ audio::volumeDecibels, audio::scopeOutput, element });
        changed.push_back ({ audio::volumeScalar, audio::scopeOutput, element });
    }

    const auto muteOf = [] (const AudioDevice& d) { return d.outputVolume ? d.outputVolume->mute.value_or (false) : false; };

    if (muteOf (*before) != muteOf (after))
        changed.push_back ({ audio::mute, audio::scopeOutput, audio::elementMain });

    if (! changed.empty())
        notify (id, std::move (changed));
}

void PipeWireAudioService::notify (AudioObjectId id, std::vector<PropertyAddress> changed)
{
    // Called with the lock held: posting in that order keeps notifications in the order of the changes.
    listeners.changed (id, changed);
}

int PipeWireAudioService::read (AudioObjectId object, const PropertyAddress& address, std::vector<std::uint8_t>& bytes) const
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

    const auto found = devices.find (object);

    if (found == devices.end())
        return platform::audioUnknownObject;

    const auto& device = found->second;

    switch (address.selector)
    {
        case audio::streamConfiguration:
        {
            if (address.scope != audio::scopeInput && address.scope != audio::scopeOutput)
                return platform::audioUnknownProperty;

            std::vector<std::uint32_t> configuration { 0 };

            for (const auto channels : address.scope == audio::scopeInput ? device.inputChannels : device.outputChannels)
            {
                ++configuration[0];
                configuration.push_back (channels);
            }

            bytes = bytesOf (configuration);
            return platform::audioSuccess;
        }
        case audio::nominalSampleRate:
            if (device.rate <= 0)
                return platform::audioUnsupported;

            bytes = bytesOf (device.rate);
            return platform::audioSuccess;
        case audio::physicalFormat:
            if (device.rate <= 0)
                return platform::audioUnsupported;

            bytes = bytesOf (platform::StreamFormat::pcm16Stereo (device.rate));
            return platform::audioSuccess;
        case audio::volumeDecibels:
        case audio::volumeScalar:
        {
            if (! isVolumeElement (device, address))
                return platform::audioUnknownProperty;

            const auto linear = device.outputVolume->channelVolumes[address.element - 1];
            bytes = bytesOf (address.selector == audio::volumeDecibels ? decibelsOf (linear) : linear);
            return platform::audioSuccess;
        }
        case audio::mute:
            if (! isMuteElement (device, address))
                return platform::audioUnknownProperty;

            bytes = bytesOf (std::uint32_t (device.outputVolume->mute.value_or (false) ? 1 : 0));
            return platform::audioSuccess;
        case audio::name:
        case audio::manufacturer:
        case audio::deviceUid:
            return platform::audioUnsupported; // text: read with getText
        default:
            return platform::audioUnknownProperty;
    }
}

int PipeWireAudioService::readBytes (AudioObjectId object, const PropertyAddress& address, std::vector<std::uint8_t>& bytes)
{
    const std::lock_guard<std::mutex> guard (lock);
    return read (object, address, bytes);
}

int PipeWireAudioService::getText (AudioObjectId object, const PropertyAddress& address, std::string& text)
{
    const std::lock_guard<std::mutex> guard (lock);
    const auto found = devices.find (object);

    if (found == devices.end())
        return platform::audioUnknownObject;

    switch (address.selector)
    {
        case audio::name: text = found->second.name; return platform::audioSuccess;
        case audio::manufacturer: text = found->second.manufacturer; return platform::audioSuccess;
        case audio::deviceUid: text = found->second.uid; return platform::audioSuccess;
        default: return platform::audioUnknownProperty;
    }
}

int PipeWireAudioService::setData (AudioObjectId object, const PropertyAddress& address, std::uint32_t size, const void* data)
{
    {
        const std::lock_guard<std::mutex> guard (lock);

        if (devices.count (object) == 0)
            return platform::audioUnknownObject;
    }

    switch (address.selector)
    {
        case audio::nominalSampleRate:
            if (size < sizeof (double) || data == nullptr)
                return platform::audioBadSize;

            return setRate (object, valueOf<double> (data));

        case audio::physicalFormat:
            if (size < sizeof (platform::StreamFormat) || data == nullptr)
                return platform::audioBadSize;

            return setRate (object, valueOf<platform::StreamFormat> (data).sampleRate);

        case audio::volumeDecibels:
        case audio::volumeScalar:
            if (size < sizeof (float) || data == nullptr)
                return platform::audioBadSize;

            return setVolume (object, address, valueOf<float> (data));

        case audio::mute:
            if (size < sizeof (std::uint32_t) || data == nullptr)
                return platform::audioBadSize;

            return setMute (object, address, valueOf<std::uint32_t> (data) != 0);

        default:
            return platform::audioUnknownProperty;
    }
}

int PipeWireAudioService::setRate (AudioObjectId object, double rate)
{
    std::string uid;

    {
        const std::lock_guard<std::mutex> guard (lock);
        const auto found = devices.find (object);

        if (found == devices.end())
            return platform::audioUnknownObject;

        const auto& offered = found->second.offeredRates;

        if (! std::isfinite (rate) || rate <= 0 || (offered.known() && ! offered.accepts (rate)))
            return platform::audioUnsupported;

        uid = found->second.uid;

        if (found->second.rate == rate)
        {
            if (forcedRate == rate)
                forcedFor.insert (uid);

            return platform::audioSuccess;
        }
    }

    // Pending before it is sent: its echo may be handled before this thread runs again.
    std::optional<double> pendingBefore;
    {
        const std::lock_guard<std::mutex> guard (lock);
        pendingBefore = std::exchange (pendingRate, rate);
        ++rateWritesUnanswered;
    }

    const bool sent = connection->setForceRate (rate);
    const std::lock_guard<std::mutex> guard (lock);

    if (! sent)
    {
        rateWritesUnanswered -= std::min<std::uint64_t> (rateWritesUnanswered, 1);
        pendingRate = rateWritesUnanswered > 0 ? pendingBefore : std::nullopt;
        return platform::audioIllegalOperation;
    }

    forcedRate = rate;
    forcedFor = { uid };

    for (auto& [id, device] : devices)
    {
        if (device.rate != rate)
        {
            device.rate = rate;
            notify (id, { { audio::nominalSampleRate, audio::wildcard, audio::elementMain } });
        }
    }

    return platform::audioSuccess;
}

int PipeWireAudioService::shownVolume (AudioObjectId object, const PropertyAddress& address,
                                       bool (*isElement) (const AudioDevice&, const PropertyAddress&), VolumeParams& shown) const
{
    const std::lock_guard<std::mutex> guard (lock);
    const auto found = devices.find (object);

    if (found == devices.end())
        return platform::audioUnknownObject;

    if (! isElement (found->second, address))
        return platform::audioUnknownProperty;

    shown = *found->second.outputVolume;
    return platform::audioSuccess;
}

int PipeWireAudioService::setVolume (AudioObjectId object, const PropertyAddress& address, float value)
{
    VolumeParams shown;

    if (const auto result = shownVolume (object, address, isVolumeElement, shown); result != platform::audioSuccess)
        return result;

    if (std::isnan (value))
        return platform::audioUnsupported;

    auto& channel = shown.channelVolumes[address.element - 1];
    const bool decibels = address.selector == audio::volumeDecibels;

    // Compared as given: the dB read back, written again, is no change even where it does not map
    // back onto the very same linear value.
    if (decibels ? decibelsOf (channel) == value : channel == value)
        return platform::audioSuccess;

    const auto linear = decibels ? std::pow (10.0f, value / 20.0f) : std::max (value, 0.0f);

    channel = linear;
    return writeVolume (object, { shown.channelVolumes, std::nullopt }, shown);
}

int PipeWireAudioService::setMute (AudioObjectId object, const PropertyAddress& address, bool muted)
{
    VolumeParams shown;

    if (const auto result = shownVolume (object, address, isMuteElement, shown); result != platform::audioSuccess)
        return result;

    if (shown.mute.value_or (false) == muted)
        return platform::audioSuccess;

    shown.mute = muted;
    return writeVolume (object, { {}, muted }, shown);
}

int PipeWireAudioService::writeVolume (AudioObjectId object, const VolumeParams& change, const VolumeParams& shown)
{
    std::optional<VolumeTarget> target;

    {
        const std::lock_guard<std::mutex> guard (lock);
        const auto found = devices.find (object);

        if (found == devices.end() || ! found->second.volumeTarget)
            return platform::audioUnknownObject;

        target = found->second.volumeTarget;
    }

    const bool sent = target->route ? connection->setDeviceParam (target->globalId, SPA_PARAM_Route, buildRouteParam (target->routeParams, change))
                                    : connection->setNodeParam (target->globalId, SPA_PARAM_Props, buildPropsParam (change));

    if (! sent)
        return platform::audioUnknownObject;

    const std::lock_guard<std::mutex> guard (lock);
    const auto found = devices.find (object);

    if (found == devices.end())
        return platform::audioSuccess;

    const auto reportedNow = reported.find (object);
    const bool first = pendingVolumes.count (object) == 0;
    auto& pending = pendingVolumes[object];

    if (first)
        pending.reportedAtWrite = reportedNow != reported.end() ? reportedNow->second.outputVolume : std::nullopt;

    pending.shown = shown;
    const auto before = found->second;
    found->second.outputVolume = shown;
    notifyDifferences (object, &before, found->second);
    return platform::audioSuccess;
}

int PipeWireAudioService::addListener (AudioObjectId object, const PropertyAddress& address, platform::PropertyListener listener)
{
    const std::lock_guard<std::mutex> guard (lock);

    if (object != platform::systemAudioObject && devices.count (object) == 0)
        return platform::audioUnknownObject;

    listeners.add (object, address, std::move (listener));
    return platform::audioSuccess;
}
} // namespace linuxhost
