#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/linux/PipeWireConnection.h"
#include "host/linux/PipeWireDeviceList.h"
#include "host/platform/ByteAudioProperties.h"
#include "host/runloop/LoopThread.h"
#include "host/runloop/PropertyListeners.h"

namespace linuxhost
{
/** The host audio service on PipeWire: the sink and source nodes of each sound card (or node.group,
    or a lone node) as one device. Reads are served from the last state PipeWire reported, under a lock of this service, never
    by asking PipeWire on the caller's thread; writes are sent at once and shown as written until
    PipeWire reports the object again. Listeners are called on the service's own notification thread,
    never on PipeWire's. Object ids are kept per device uid for the life of the service, so a device that
    comes back (PipeWire restarted, the card plugged in again) has the id it had, and listeners
    registered on it hear from it again.

    Output volume is each channel of the sink's linear channelVolumes in dB (20·log10 v) for elements 1..n
    of the output scope, and the same linear value as the scalar; mute is one per sink, read and written
    through any element 0..n. A card with a hardware route keeps both in its Route param, else the
    node's Props hold them. */
class PipeWireAudioService : public platform::ByteAudioProperties
{
public:
    PipeWireAudioService();
    ~PipeWireAudioService() override;

    int getText (platform::AudioObjectId, const platform::PropertyAddress&, std::string& text) override;
    int setData (platform::AudioObjectId, const platform::PropertyAddress&, std::uint32_t size, const void* data) override;
    int addListener (platform::AudioObjectId, const platform::PropertyAddress&, platform::PropertyListener) override;

    /** Floor of the dB read for a silent channel, where 20·log10 0 has no value. */
    static constexpr float silenceDecibels = -150.0f;

protected:
    int readBytes (platform::AudioObjectId, const platform::PropertyAddress&, std::vector<std::uint8_t>& bytes) override;

private:
    /** A volume or mute written and not yet reported back: shown while PipeWire still reports what it
        reported before the write. */
    struct PendingVolume
    {
        VolumeParams shown;
        std::optional<VolumeParams> reportedAtWrite;
    };

    void update (PipeWireConnection&, const Graph&);
    int read (platform::AudioObjectId, const platform::PropertyAddress&, std::vector<std::uint8_t>& bytes) const;
    int setRate (platform::AudioObjectId, double rate);
    int setVolume (platform::AudioObjectId, const platform::PropertyAddress&, float value);
    int setMute (platform::AudioObjectId, const platform::PropertyAddress&, bool muted);
    /** The volume and mute a write of an element starts from, or why there is none. */
    int shownVolume (platform::AudioObjectId, const platform::PropertyAddress&,
                     bool (*isElement) (const AudioDevice&, const platform::PropertyAddress&), VolumeParams& shown) const;
    int writeVolume (platform::AudioObjectId, const VolumeParams& change, const VolumeParams& shown);
    platform::AudioObjectId idFor (const std::string& uid, std::set<platform::AudioObjectId>& taken);
    void notify (platform::AudioObjectId, std::vector<platform::PropertyAddress>);
    void notifyDifferences (platform::AudioObjectId, const AudioDevice* before, const AudioDevice& after);

    mutable std::mutex lock;
    std::map<platform::AudioObjectId, AudioDevice> devices;
    std::map<platform::AudioObjectId, AudioDevice> reported; // as PipeWire reported them, without pending writes
    std::map<std::string, platform::AudioObjectId> idsByUid;
    std::map<platform::AudioObjectId, PendingVolume> pendingVolumes;
    std::optional<double> pendingRate;
    std::uint64_t forceRateUpdatesSeen = 0;
    std::uint64_t rateWritesUnanswered = 0; // sent by setRate and not yet come back as an update
    double forcedRate = 0;                 // the graph's rate as this service forced it, 0 when not
    std::set<std::string> forcedFor;       // the devices it was forced for
    platform::AudioObjectId nextId = 32;

    runloop::LoopThread notifier { "ostrel-audio" };
    runloop::PropertyListeners listeners { notifier };
    std::unique_ptr<PipeWireConnection> connection; // ended first, in the destructor: it calls update()
};
} // namespace linuxhost
