#include "host/linux/PipeWireAudioService.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <spa/param/param.h>

namespace linuxhost
{
namespace
{
    using platform::AudioDeviceId;

    /** Floor of the dB read for a silent channel, where 20·log10 0 has no value. */
    constexpr float silenceDecibels = -150.0f;

    /** Whether PipeWire reports a written volume: as the same floats, give or take their rounding on
        the way through a card's route. */
    bool sameVolume (const VolumeParams& reported, const VolumeParams& written)
    {
        const auto& a = reported.channelVolumes;
        const auto& b = written.channelVolumes;

        return reported.mute == written.mute && a.size() == b.size()
            && std::equal (a.begin(), a.end(), b.begin(), [] (float x, float y) { return std::abs (x - y) <= 1e-4f * std::max ({ std::abs (x), std::abs (y), 1e-3f }); });
    }

    float decibelsOf (float linear)
    {
        return std::max (silenceDecibels, 20.0f * std::log10 (std::max (linear, 0.0f)));
    }

    platform::AudioDeviceValues valuesOf (AudioDeviceId id, const AudioDevice& device)
    {
        platform::AudioDeviceValues values { id, std::nullopt, {}, std::nullopt };

        if (device.rate > 0)
            values.sampleRate = device.rate;

        if (device.outputVolume)
        {
            for (const auto linear : device.outputVolume->channelVolumes)
                values.outputVolumes.push_back (decibelsOf (linear));

            values.outputMute = device.outputVolume->mute.value_or (false);
        }

        return values;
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
    const auto cardsNow = describeCards (graph);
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

        std::set<AudioDeviceId> taken;
        std::map<AudioDeviceId, AudioDevice> nextReported, next;
        bool forcedDevicePresent = false;

        for (auto& device : described)
        {
            const auto id = idFor (device.uid, taken);
            forcedDevicePresent = forcedDevicePresent || forcedFor.count (device.uid) > 0;
            nextReported[id] = device;

            if (pendingRate)
                device.rate = *pendingRate;

            device.outputVolume = volumeToShow (id, device.outputVolume);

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

        bool listChanged = next.size() != present.size();

        for (const auto& [id, device] : next)
        {
            const auto before = present.find (id);
            listChanged = listChanged || before == present.end();
            notifyDifferences (id, before != present.end() ? &before->second : nullptr, device);
        }

        listChanged = takeCards (cardsNow) || listChanged;

        if (listChanged)
            tellDevices();

        present = std::move (next);
        reported = std::move (nextReported);
    }

    // The interface that the rate was forced for is gone: the desktop's other audio goes back to the
    // rate PipeWire would choose.
    if (releaseRate)
        from.setForceRate (0);
}

AudioDeviceId PipeWireAudioService::idFor (const std::string& uid, std::set<AudioDeviceId>& taken)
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

bool PipeWireAudioService::takeCards (const std::vector<AudioCard>& described)
{
    std::vector<platform::AudioCardInfo> next;
    cardGlobalIds.clear();

    for (const auto& card : described)
    {
        // A card and the device its nodes make are one thing to the seam: one id for both.
        const auto [known, isNew] = idsByUid.emplace (card.uid, nextId);
        nextId += isNew ? 1 : 0;
        platform::AudioCardInfo info { known->second, card.name, card.manufacturer, card.devicePath, card.profiles, card.activeProfile };
        cardGlobalIds[info.id] = card.globalId;
        next.push_back (std::move (info));
    }

    const bool changed = next != presentCards;
    presentCards = std::move (next);
    return changed;
}

std::vector<platform::AudioCardInfo> PipeWireAudioService::cards() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return presentCards;
}

bool PipeWireAudioService::setCardProfile (AudioDeviceId card, int profileIndex)
{
    std::uint32_t globalId = 0;

    {
        const std::lock_guard<std::mutex> guard (lock);
        const auto found = cardGlobalIds.find (card);

        if (found == cardGlobalIds.end())
            return false;

        globalId = found->second;
    }

    return connection->setParam (globalId, PipeWireConnection::Kind::device, SPA_PARAM_Profile, buildProfileParam (profileIndex));
}

void PipeWireAudioService::notifyDifferences (AudioDeviceId id, const AudioDevice* before, const AudioDevice& after)
{
    // A device that comes back may be one the listener follows by its id: all of it is news.
    const auto now = valuesOf (id, after);

    if (before == nullptr || valuesOf (id, *before) != now)
        tellValues (now);
}

std::vector<platform::AudioDeviceInfo> PipeWireAudioService::devices() const
{
    const std::lock_guard<std::mutex> guard (lock);
    std::vector<platform::AudioDeviceInfo> list;

    for (const auto& [id, device] : present)
        list.push_back ({ id, device.uid, device.name, device.manufacturer, ! device.inputChannels.empty(), ! device.outputChannels.empty(),
                         device.devicePath });

    return list;
}

std::optional<platform::AudioDeviceValues> PipeWireAudioService::values (AudioDeviceId id) const
{
    const std::lock_guard<std::mutex> guard (lock);
    const auto found = present.find (id);

    if (found == present.end())
        return std::nullopt;

    return valuesOf (id, found->second);
}

bool PipeWireAudioService::setSampleRate (AudioDeviceId id, double rate)
{
    std::string uid;
    std::optional<double> pendingBefore;

    {
        const std::lock_guard<std::mutex> guard (lock);
        const auto found = present.find (id);

        if (found == present.end())
            return false;

        const auto& offered = found->second.offeredRates;

        if (! std::isfinite (rate) || rate <= 0 || (offered.known() && ! offered.accepts (rate)))
            return false;

        uid = found->second.uid;

        if (found->second.rate == rate)
        {
            if (forcedRate == rate)
                forcedFor.insert (uid);

            return true;
        }

        // Pending before it is sent: its echo may be handled before this thread runs again.
        pendingBefore = std::exchange (pendingRate, rate);
        ++rateWritesUnanswered;
    }

    const bool sent = connection->setForceRate (rate);
    const std::lock_guard<std::mutex> guard (lock);

    if (! sent)
    {
        rateWritesUnanswered -= std::min<std::uint64_t> (rateWritesUnanswered, 1);
        pendingRate = rateWritesUnanswered > 0 ? pendingBefore : std::nullopt;
        return false;
    }

    forcedRate = rate;
    forcedFor = { uid };

    for (auto& [other, device] : present)
    {
        if (device.rate != rate)
        {
            device.rate = rate;
            tellValues (valuesOf (other, device));
        }
    }

    return true;
}

std::optional<VolumeParams> PipeWireAudioService::shownVolume (AudioDeviceId id) const
{
    const std::lock_guard<std::mutex> guard (lock);
    const auto found = present.find (id);

    if (found == present.end())
        return std::nullopt;

    return found->second.outputVolume;
}

bool PipeWireAudioService::setOutputVolume (AudioDeviceId id, std::size_t channel, float decibels)
{
    auto shown = shownVolume (id);

    if (! shown || channel >= shown->channelVolumes.size() || std::isnan (decibels))
        return false;

    auto& linear = shown->channelVolumes[channel];

    // Compared as given: the dB read back, written again, is no change even where it does not map
    // back onto the very same linear value.
    if (decibelsOf (linear) == decibels)
        return true;

    linear = std::pow (10.0f, decibels / 20.0f);
    return writeVolume (id, { shown->channelVolumes, std::nullopt }, *shown);
}

bool PipeWireAudioService::setOutputMute (AudioDeviceId id, bool muted)
{
    auto shown = shownVolume (id);

    if (! shown)
        return false;

    if (shown->mute.value_or (false) == muted)
        return true;

    shown->mute = muted;
    return writeVolume (id, { {}, muted }, *shown);
}

bool PipeWireAudioService::writeVolume (AudioDeviceId id, const VolumeParams& change, const VolumeParams& shown)
{
    std::optional<VolumeTarget> target;

    {
        const std::lock_guard<std::mutex> guard (lock);
        const auto found = present.find (id);

        if (found == present.end() || ! found->second.volumeTarget)
            return false;

        target = found->second.volumeTarget;

        // Pending before it is sent: PipeWire may report it before this thread runs again.
        auto& pending = pendingVolumes[id];

        if (pending.unanswered.empty())
            if (const auto reportedNow = reported.find (id); reportedNow != reported.end())
                pending.lastReported = reportedNow->second.outputVolume;

        pending.unanswered.push_back (shown);
        setShownVolume (id, shown);
    }

    using Kind = PipeWireConnection::Kind;
    const bool sent = target->route
                          ? connection->setParam (target->globalId, Kind::device, SPA_PARAM_Route, buildRouteParam (target->routeParams, change))
                          : connection->setParam (target->globalId, Kind::node, SPA_PARAM_Props, buildPropsParam (change));

    if (sent)
        return true;

    // Not sent: what is shown goes back to the writes still pending, or to what PipeWire reported.
    const std::lock_guard<std::mutex> guard (lock);
    const auto pending = pendingVolumes.find (id);

    if (pending == pendingVolumes.end())
        return false;

    auto& unanswered = pending->second.unanswered;

    if (const auto last = std::find (unanswered.rbegin(), unanswered.rend(), shown); last != unanswered.rend())
        unanswered.erase (std::next (last).base());

    if (! unanswered.empty())
    {
        setShownVolume (id, unanswered.back());
        return false;
    }

    pendingVolumes.erase (pending);

    if (const auto reportedNow = reported.find (id); reportedNow != reported.end() && reportedNow->second.outputVolume)
        setShownVolume (id, *reportedNow->second.outputVolume);

    return false;
}

std::optional<VolumeParams> PipeWireAudioService::volumeToShow (AudioDeviceId id, const std::optional<VolumeParams>& reportedNow)
{
    const auto found = pendingVolumes.find (id);

    if (found == pendingVolumes.end())
        return reportedNow;

    auto& pending = found->second;

    if (reportedNow == pending.lastReported)
        return pending.unanswered.back();

    const auto answered = std::find_if (pending.unanswered.begin(), pending.unanswered.end(),
                                        [&] (const VolumeParams& written) { return reportedNow && sameVolume (*reportedNow, written); });

    // A value none of the writes made is another program's, and newer than all of them.
    if (answered == pending.unanswered.end())
    {
        pendingVolumes.erase (found);
        return reportedNow;
    }

    pending.unanswered.erase (pending.unanswered.begin(), std::next (answered));

    if (pending.unanswered.empty())
    {
        pendingVolumes.erase (found);
        return reportedNow;
    }

    pending.lastReported = reportedNow;
    return pending.unanswered.back();
}

void PipeWireAudioService::setShownVolume (AudioDeviceId id, const VolumeParams& volume)
{
    const auto found = present.find (id);

    if (found == present.end())
        return;

    const auto before = found->second;
    found->second.outputVolume = volume;
    notifyDifferences (id, &before, found->second);
}
} // namespace linuxhost
