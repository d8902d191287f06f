#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/platform/ByteAudioProperties.h"
#include "host/runloop/LoopThread.h"
#include "host/runloop/PropertyListeners.h"
#include "host/sim/SimulatorLog.h"

namespace sim
{
/** The host audio service of the simulated system: its devices with their rate, output volume and mute.
    Every call is thread-safe. Listeners are called on the service's own notification thread, for every
    change (also those written through setData), never for a write of the value a property holds.

    Volume is kept in dB for elements 1 and 2 of the output scope, clamped to -45..0; the scalar 'volm'
    is the same value mapped linearly from -45..0 dB onto 0..1. Mute is kept for elements 0, 1 and 2. */
class SimulatedAudioService : public platform::ByteAudioProperties
{
public:
    explicit SimulatedAudioService (SimulatorLog&);
    ~SimulatedAudioService() override;

    int getText (platform::AudioObjectId, const platform::PropertyAddress&, std::string& text) override;
    int setData (platform::AudioObjectId, const platform::PropertyAddress&, std::uint32_t size, const void* data) override;
    int addListener (platform::AudioObjectId, const platform::PropertyAddress&, platform::PropertyListener) override;

    platform::AudioObjectId addDevice (std::string name, std::string manufacturer, int inputChannels, int outputChannels);
    void removeDevice (platform::AudioObjectId);

    /** The interface's audio device appears after the delay (at once for 0) unless it is unplugged first;
        it comes back with the rate, volume and mute it had. */
    void plugOstrel (int delayMs);
    void unplugOstrel();
    /** The interface's device while present, else 0. */
    platform::AudioObjectId ostrelDevice() const;

    /** A refused rate leaves the rate as it was. */
    void acceptRates (platform::AudioObjectId, std::vector<double> rates);
    /** Changes made as another program would make them; any rate is taken. */
    void hostSetRate (platform::AudioObjectId, double rate);
    void hostSetVolume (platform::AudioObjectId, int element, float dB);
    void hostSetMute (platform::AudioObjectId, bool muted);
    void failNextListenerRegistration (platform::AudioObjectId);

    double nominalRate (platform::AudioObjectId) const;
    float volume (platform::AudioObjectId, int element) const;
    bool mute (platform::AudioObjectId, int element) const;

    static constexpr float minimumDecibels = -45.0f;
    static constexpr float maximumDecibels = 0.0f;

protected:
    int readBytes (platform::AudioObjectId, const platform::PropertyAddress&, std::vector<std::uint8_t>& bytes) override;

private:
    struct Device
    {
        std::string name, manufacturer, uid;
        int inputChannels = 0, outputChannels = 0;
        double rate = 48000;
        std::vector<double> acceptedRates;
        float decibels[3] = { -12.0f, -12.0f, -12.0f };
        bool muted[3] = {};
        bool failNextListener = false;
    };

    Device* find (platform::AudioObjectId);
    const Device* find (platform::AudioObjectId) const;
    int read (platform::AudioObjectId, const platform::PropertyAddress&, std::vector<std::uint8_t>& bytes) const;
    platform::AudioObjectId insert (Device);
    void erase (platform::AudioObjectId);

    void setRate (platform::AudioObjectId, Device&, double rate);
    void setDecibels (platform::AudioObjectId, Device&, int element, float dB);
    void setMute (platform::AudioObjectId, Device&, int element, bool muted);
    void notify (platform::AudioObjectId, std::vector<platform::PropertyAddress>);

    SimulatorLog& log;

    mutable std::mutex lock;
    std::map<platform::AudioObjectId, Device> devices;
    platform::AudioObjectId nextId = 32;
    platform::AudioObjectId ostrelId = 0;
    Device ostrelKept;
    int plugGeneration = 0;

    runloop::LoopThread notifier { "ostrel-audio" }; // ends before the state it reads goes
    runloop::PropertyListeners listeners { notifier };
};
} // namespace sim
