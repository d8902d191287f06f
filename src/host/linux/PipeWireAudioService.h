#pragma once

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/linux/PipeWireConnection.h"
#include "host/linux/PipeWireDeviceList.h"
#include "events/NotifyingAudioService.h"

namespace linuxhost
{
/** The host audio service on PipeWire: the sink and source nodes of each sound card (or node.group,
    or a lone node) as one device. Reads are served from the last state PipeWire reported, under a lock of this service, never
    by asking PipeWire on the caller's thread; writes are sent at once and shown as written until
    PipeWire reports the device again. Changes are told on the message thread, in the order PipeWire
    reported them. Ids are kept per device uid for the life of the service, so a device that comes back
    (PipeWire restarted, the card plugged in again) has the id it had.

    Output volume is each channel of the sink's linear channelVolumes in dB (20·log10 v); mute is one per
    sink. A card with a hardware route keeps both in its Route param, else the node's Props hold them. */
class PipeWireAudioService : public events::NotifyingAudioService
{
public:
    PipeWireAudioService();
    ~PipeWireAudioService() override;

    std::vector<platform::AudioDeviceInfo> devices() const override;
    std::optional<platform::AudioDeviceValues> values (platform::AudioDeviceId) const override;
    bool setSampleRate (platform::AudioDeviceId, double hertz) override;
    bool setOutputVolume (platform::AudioDeviceId, std::size_t channel, float decibels) override;
    bool setOutputMute (platform::AudioDeviceId, bool muted) override;
    std::vector<platform::AudioCardInfo> cards() const override;
    bool setCardProfile (platform::AudioDeviceId card, int profileIndex) override;

private:
    /** Volumes and mutes written and not all reported back yet. PipeWire reports each write in turn, so
        a report of an earlier one can come after a later write has been sent: that is not news, and the
        last write stays shown until PipeWire reports it, or a value none of them wrote (another program's). */
    struct PendingVolume
    {
        std::optional<VolumeParams> lastReported;
        std::deque<VolumeParams> unanswered; // each write's whole value, oldest first; the last is shown
    };

    void update (PipeWireConnection&, const Graph&);
    /** The volume and mute a write starts from: nothing for a device that is gone or has none. */
    std::optional<VolumeParams> shownVolume (platform::AudioDeviceId) const;
    bool writeVolume (platform::AudioDeviceId, const VolumeParams& change, const VolumeParams& shown);
    /** What to show of a device PipeWire reports while writes of its volume are pending. */
    std::optional<VolumeParams> volumeToShow (platform::AudioDeviceId, const std::optional<VolumeParams>& reportedNow);
    /** Shows a volume and tells of what it changed; with the lock held. */
    void setShownVolume (platform::AudioDeviceId, const VolumeParams&);
    platform::AudioDeviceId idFor (const std::string& uid, std::set<platform::AudioDeviceId>& taken);
    /** Tells the device's values if they are not those it had; with the lock held, which keeps the
        notices in the order of the changes. */
    void notifyDifferences (platform::AudioDeviceId, const AudioDevice* before, const AudioDevice& after);
    /** The cards as the seam shows them; with the lock held. Whether they changed. */
    bool takeCards (const std::vector<AudioCard>&);

    mutable std::mutex lock;
    std::map<platform::AudioDeviceId, AudioDevice> present;
    std::map<platform::AudioDeviceId, AudioDevice> reported; // as PipeWire reported them, without pending writes
    std::map<std::string, platform::AudioDeviceId> idsByUid;
    std::vector<platform::AudioCardInfo> presentCards;
    std::map<platform::AudioDeviceId, std::uint32_t> cardGlobalIds;
    std::map<platform::AudioDeviceId, PendingVolume> pendingVolumes;
    std::optional<double> pendingRate;
    std::uint64_t forceRateUpdatesSeen = 0;
    std::uint64_t rateWritesUnanswered = 0; // sent by setRate and not yet come back as an update
    double forcedRate = 0;                 // the graph's rate as this service forced it, 0 when not
    std::set<std::string> forcedFor;       // the devices it was forced for
    platform::AudioDeviceId nextId = 32;

    std::unique_ptr<PipeWireConnection> connection; // ended first, in the destructor: it calls update()
};
} // namespace linuxhost
