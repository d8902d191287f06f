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

    std::vector<platform::AudioDeviceInfo> devices() const override;
    std::optional<platform::AudioDeviceValues> values (platform::AudioDeviceId) const override;
    bool setSampleRate (platform::AudioDeviceId, double hertz) override;
    bool setOutputVolume (platform::AudioDeviceId, std::size_t channel, float decibels) override;
    bool setOutputMute (platform::AudioDeviceId, bool muted) override;
    void setDevicesListener (platform::AudioDevicesListener) override;
    void setValuesListener (platform::AudioValuesListener) override;
    /** The interface's card while it is plugged in, with the profiles "Off" (0), a duplex one (1, active
        at first) and "Pro Audio" (2). Its id is the one its audio device has; on "Off" that device is
        gone until a profile makes it again. */
    std::vector<platform::AudioCardInfo> cards() const override;
    bool setCardProfile (platform::AudioDeviceId card, int profileIndex) override;

    /** The path says where its hardware sits (see AudioDeviceInfo); empty for a virtual device. */
    platform::AudioDeviceId addDevice (std::string name, std::string manufacturer, int inputChannels, int outputChannels,
                                       std::string devicePath = {});
    /** A device addDevice made; the interface's own comes and goes with its card alone. */
    void removeDevice (platform::AudioDeviceId);

    /** The interface's audio device appears after the delay (at once for 0) unless it is unplugged first;
        it comes back with the rate, volume and mute it had. */
    void plugOstrel (int delayMs);
    void unplugOstrel();
    /** Where the interface's audio device says it sits (see AudioDeviceInfo); at first below the
        simulated interface's USB device. */
    void placeOstrel (std::string devicePath);
    /** The interface's device while present, else 0. */
    platform::AudioDeviceId ostrelDevice() const;
    /** Switches the interface's card as another program would (a desktop's sound settings); the choice
        outlives a plug, as the session manager restores it. */
    void hostSetProfile (int profileIndex);

    /** A refused rate leaves the rate as it was. */
    void acceptRates (platform::AudioDeviceId, std::vector<double> rates);
    /** Changes made as another program would make them; any rate is taken. Channel 1 is the left. */
    void hostSetRate (platform::AudioDeviceId, double rate);
    void hostSetVolume (platform::AudioDeviceId, int channel, float dB);
    void hostSetMute (platform::AudioDeviceId, bool muted);

private:
    struct Device
    {
        std::string name, manufacturer, uid, devicePath;
        int inputChannels = 0, outputChannels = 0;
        double rate = 48000;
        std::vector<double> acceptedRates;
        std::vector<float> decibels { -12.0f, -12.0f };
        bool muted = false;
    };

    /** A device that is there: the interface's only while its card is plugged in on a profile that makes it. */
    const Device* find (platform::AudioDeviceId) const;
    Device* find (platform::AudioDeviceId);
    platform::AudioDeviceId insert (std::string name, std::string manufacturer, int inputChannels, int outputChannels,
                                    std::string devicePath);
    /** Has the device hold the value, and tells so unless it held it already. */
    template <typename Value>
    void change (platform::AudioDeviceId, Value& value, Value changed);

    SimulatorLog& log;

    /** Every device ever added and not removed, the interface's too, which keeps its values while it is gone. */
    std::map<platform::AudioDeviceId, Device> held;
    platform::AudioDeviceId nextId = 32;
    platform::AudioDeviceId ostrelId = 0;
    bool ostrelCardPresent = false;
    int ostrelProfile = 1;
    int plugGeneration = 0;

    events::AudioChangeNotices notices;
    events::MessageThreadPost delays; // destroyed first: no appearance runs once the service goes
};
} // namespace sim
