#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/AudioService.h"
#include "events/AudioChangeNotices.h"
#include "events/MessageThreadPost.h"
#include "host/sim/SimulatorLog.h"

namespace sim
{
/** The host audio service of the simulated system: its devices with their rate, output volume and mute.
    Every change is told on a later turn of the message loop, also those the seam's writes make, never
    for a write of the value a device holds. Message thread only, as is what another program would do
    (the host… calls, the interface's devices coming and going).

    Volume is kept in dB for the left and right channel, clamped to -45..0, and mute once per device. */
class SimulatedAudioService : public platform::AudioService
{
public:
    explicit SimulatedAudioService (SimulatorLog&);
    ~SimulatedAudioService() override;

    std::vector<platform::AudioDeviceInfo> devices() const override;
    std::optional<platform::AudioDeviceValues> values (platform::AudioDeviceId) const override;
    bool setSampleRate (platform::AudioDeviceId, double hertz) override;
    bool setOutputVolume (platform::AudioDeviceId, std::size_t channel, float decibels) override;
    bool setOutputMute (platform::AudioDeviceId, bool muted) override;
    void setDevicesListener (platform::AudioDevicesListener) override;
    void setValuesListener (platform::AudioValuesListener) override;

    platform::AudioDeviceId addDevice (std::string name, std::string manufacturer, int inputChannels, int outputChannels);
    void removeDevice (platform::AudioDeviceId);

    /** The interface's audio device appears after the delay (at once for 0) unless it is unplugged first;
        it comes back with the rate, volume and mute it had. */
    void plugOstrel (int delayMs);
    void unplugOstrel();
    /** The interface's device while present, else 0. */
    platform::AudioDeviceId ostrelDevice() const;

    /** A refused rate leaves the rate as it was. */
    void acceptRates (platform::AudioDeviceId, std::vector<double> rates);
    /** Changes made as another program would make them; any rate is taken. Channel 1 is the left. */
    void hostSetRate (platform::AudioDeviceId, double rate);
    void hostSetVolume (platform::AudioDeviceId, int channel, float dB);
    void hostSetMute (platform::AudioDeviceId, bool muted);

    static constexpr float minimumDecibels = -45.0f;
    static constexpr float maximumDecibels = 0.0f;

private:
    struct Device
    {
        std::string name, manufacturer, uid;
        int inputChannels = 0, outputChannels = 0;
        double rate = 48000;
        std::vector<double> acceptedRates;
        std::vector<float> decibels { -12.0f, -12.0f };
        bool muted = false;
    };

    Device* find (platform::AudioDeviceId);
    const Device* find (platform::AudioDeviceId) const;
    platform::AudioDeviceId insert (Device);
    void erase (platform::AudioDeviceId);

    static platform::AudioDeviceValues valuesOf (platform::AudioDeviceId, const Device&);
    void setRate (platform::AudioDeviceId, Device&, double rate);
    void setDecibels (platform::AudioDeviceId, Device&, std::size_t channel, float dB);
    void setMute (platform::AudioDeviceId, Device&, bool muted);

    SimulatorLog& log;

    std::map<platform::AudioDeviceId, Device> present;
    platform::AudioDeviceId nextId = 32;
    platform::AudioDeviceId ostrelId = 0;
    Device ostrelKept;
    int plugGeneration = 0;

    events::AudioChangeNotices notices;
    events::MessageThreadPost delays; // destroyed first: no appearance runs once the service goes
};
} // namespace sim
