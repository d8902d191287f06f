#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform
{
/** Names one host audio device for the life of the service; 0 names none. A device that goes and
    comes back (the service restarted, the card plugged in again) keeps its id. */
using AudioDeviceId = std::uint32_t;

/** One host audio device as the device list shows it. */
struct AudioDeviceInfo
{
    AudioDeviceId id = 0;
    std::string uid, name, manufacturer;
    bool hasInput = false;
    bool hasOutput = false;
    /** Where the hardware it belongs to sits in the system ("/devices/…/sound/card1" in sysfs on Linux):
        a device of a USB interface lies below that USB device's path. Empty for a device of no hardware
        (a virtual one) or where the service does not tell. */
    std::string devicePath;
};

/** One profile of a sound card: which of its devices the card makes while the profile is active. */
struct AudioCardProfile
{
    int index = -1;
    std::string name, description;
    /** Among the card's profiles, the higher is the better choice. */
    int priority = 0;
    /** The card says the profile cannot be used now. */
    bool unavailable = false;
    bool hasInput = false;
    bool hasOutput = false;

    bool duplex() const { return hasInput && hasOutput; }

    bool operator== (const AudioCardProfile& o) const
    {
        return index == o.index && name == o.name && description == o.description && priority == o.priority
            && unavailable == o.unavailable && hasInput == o.hasInput && hasOutput == o.hasOutput;
    }
};

/** A sound card whose profiles can be chosen (as a desktop's sound settings offer them). Its id is the
    one its audio device has while its profile makes one. */
struct AudioCardInfo
{
    AudioDeviceId id = 0;
    std::string name, manufacturer;
    /** As AudioDeviceInfo::devicePath. */
    std::string devicePath;
    std::vector<AudioCardProfile> profiles;
    /** The index of the active profile; -1 while the card tells none. */
    int activeProfile = -1;

    const AudioCardProfile* active() const;

    bool operator== (const AudioCardInfo& o) const
    {
        return id == o.id && name == o.name && manufacturer == o.manufacturer && devicePath == o.devicePath
            && profiles == o.profiles && activeProfile == o.activeProfile;
    }
};

inline const AudioCardProfile* AudioCardInfo::active() const
{
    for (const auto& profile : profiles)
        if (profile.index == activeProfile)
            return &profile;

    return nullptr;
}

/** What one device holds, as the service last knew it: a change notice carries all of it. */
struct AudioDeviceValues
{
    AudioDeviceId device = 0;
    /** In Hz; nothing while the device runs at no rate yet. On PipeWire it is the graph's rate. */
    std::optional<double> sampleRate;
    /** The output volume of each channel in dB, left first; empty for a device without one. */
    std::vector<float> outputVolumes;
    /** Nothing for a device without an output mute. */
    std::optional<bool> outputMute;

    bool operator== (const AudioDeviceValues& other) const
    {
        return device == other.device && sampleRate == other.sampleRate && outputVolumes == other.outputVolumes
            && outputMute == other.outputMute;
    }
    bool operator!= (const AudioDeviceValues& other) const { return ! (*this == other); }
};

/** Told on the message thread: a device came or went, or a card or its profile changed. */
using AudioDevicesListener = std::function<void()>;
/** Told on the message thread: what a device holds now, after a change of any of it. */
using AudioValuesListener = std::function<void (const AudioDeviceValues&)>;

/* How the PipeWire backend sets a device's nominal rate. Measured with Debian 12's PipeWire 0.3.65 and
   wireplumber, whose settings metadata holds clock.rate 48000 and clock.allowed-rates [ 48000 ]:
   - clock.allowed-rates = [ 96000 ]: a sink playing a 48000 stream stayed at 48000, and so it did for a
     96000 stream; an idle (suspended) sink runs at nothing until a stream starts. It only widens what
     the graph may switch to, and moves nothing by itself.
   - node.force-rate: a property a node's owner gives it at creation. The interface's nodes belong to
     the session manager, so no other client can set it.
   - clock.force-rate = 96000: a sink playing at 48000 ran at 96000 within half a second; an idle sink
     started at 96000 with the next stream (even a 44100 one), whatever clock.allowed-rates says.
   So a rate write sets clock.force-rate, which moves the whole graph. A device reads as the forced rate
   while one is set, else as the rate its running node negotiated, else as clock.rate. A rate the device
   does not offer (its nodes' audio.allowed-rates, else the rates of their EnumFormat) is refused and
   changes nothing.
   PipeWire applies the write after setSampleRate returns. setSampleRate does not wait for it: from the
   write on the device reads as the rate asked for, until PipeWire reports clock.force-rate again.
   Waiting, even bounded, would be a round trip to PipeWire on the caller's thread, which is the message
   thread: a busy or stalled daemon would freeze the panel for the bound on every rate change, while the
   rate comes into effect in well under a second anyway and a change that lands elsewhere is notified.
   clock.force-rate outlives the interface. Nobody else would ever undo it, and a user who unplugs the
   interface or quits its panel expects the desktop's other audio to go back to what PipeWire chooses, not
   to stay at 192 kHz. So the backend writes 0 back once none of the devices present at its write is
   left, and when it ends (the panel quits); only while the value is still its own, so a rate that
   another program forced later stays. */

/** The host audio service: its devices with their sample rate, output volume and mute. A change is
    told with the values it left, so that nobody has to ask again; a read answers from what the service
    last knew, never by waiting on it; a write is shown from the moment it is made, and told as any
    other change. Message thread only. */
class AudioService
{
public:
    virtual ~AudioService() = default;

    virtual std::vector<AudioDeviceInfo> devices() const = 0;
    /** Nothing for a device that is gone. */
    virtual std::optional<AudioDeviceValues> values (AudioDeviceId) const = 0;

    /** Whether the service took the rate: false for a device that is gone or a rate it does not offer. */
    virtual bool setSampleRate (AudioDeviceId, double hertz) = 0;
    /** Channel 0 is the left. Whether the service took it. */
    virtual bool setOutputVolume (AudioDeviceId, std::size_t channel, float decibels) = 0;
    virtual bool setOutputMute (AudioDeviceId, bool muted) = 0;

    /** The sound cards with profiles; a change of them, the active profile too, is told to the devices
        listener. */
    virtual std::vector<AudioCardInfo> cards() const = 0;
    /** Asks the card to make the profile of that index active; false for a card that is gone. The
        service applies it later, and the devices it makes are told to the devices listener. */
    virtual bool setCardProfile (AudioDeviceId card, int profileIndex) = 0;

    /** The one listener of each kind, told of every change, the service's own writes too (never of a
        write of the value a device holds); each replaces the one before, and an empty one ends those
        notices. */
    virtual void setDevicesListener (AudioDevicesListener) = 0;
    virtual void setValuesListener (AudioValuesListener) = 0;
};
} // namespace platform
