/*
 * Holds the simulated audio devices in one table and answers reads and writes on it. Lookups go
 * through find, which hides the interface's device unless its card is plugged in on a duplex
 * profile, so the entry keeps its values while hidden. Value writes end in change, which stores
 * and tells, while plugging and profile switches tell the device list instead. Writes through the
 * seam are logged before they take effect; the host calls reach the same state without a log line.
 */
#include "host/sim/SimulatedAudioService.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "host/sim/ControlCommand.h"
#include "host/sim/SimulatedUsbDevice.h"
#include "identity/OstrelIdentity.h"
#include "settings/SampleRates.h"

namespace sim
{
namespace
{
    using platform::AudioDeviceId;

    const std::vector<double> interfaceRates = []
    {
        std::vector<double> rates { unofferedSampleRate };
        rates.insert (rates.end(), offeredSampleRates.begin(), offeredSampleRates.end());
        return rates;
    }();

    /** As PipeWire's ALSA cards name and rank them. */
    const std::vector<platform::AudioCardProfile> ostrelProfiles {
        { 0, "off", "Off", 0, false, false, false },
        { 1, "output:analog-stereo+input:analog-stereo", "Analog Stereo Duplex", 6565, false, true, true },
        { 2, "pro-audio", "Pro Audio", 1, false, true, true },
    };

    constexpr float minimumDecibels = -45.0f;
    constexpr float maximumDecibels = 0.0f;
} // namespace

SimulatedAudioService::SimulatedAudioService (SimulatorLog& eventLog)
    : log (eventLog)
{
    addDevice ("Built-in Audio", "Generic", 2, 2, "/devices/pci0000:00/0000:00:1f.3/sound/card0");
    // Uses insert rather than addDevice because the card starts unplugged, so there is no new
    // device to tell of yet. Ids count up from 32, which makes the built-in device 32 and this one
    // 33.
    ostrelId = insert (ostrelProductName, ostrelManufacturer, 2, 2, simulatedUsbDevice::soundCardPath);
}

const SimulatedAudioService::Device* SimulatedAudioService::find (AudioDeviceId id) const
{
    const auto it = held.find (id);
    // Only the interface's id depends on card and profile; any other id is shown whenever the
    // table has it.
    const bool shown = id != ostrelId || (ostrelCardPresent && ostrelProfiles[(std::size_t) ostrelProfile].duplex());
    return it != held.end() && shown ? &it->second : nullptr;
}

SimulatedAudioService::Device* SimulatedAudioService::find (AudioDeviceId id)
{
    return const_cast<Device*> (std::as_const (*this).find (id));
}

// The value must be a field of the device with this id, and that device must be visible: values is
// dereferenced unchecked, so callers look the device up with find first.
template <typename Value>
void SimulatedAudioService::change (AudioDeviceId id, Value& value, Value changed)
{
    if (value == changed)
        return;

    value = changed;
    notices.tellValues (*values (id));
}

std::vector<platform::AudioDeviceInfo> SimulatedAudioService::devices() const
{
    std::vector<platform::AudioDeviceInfo> list;

    for (const auto& [id, device] : held)
        if (find (id) != nullptr)
            list.push_back ({ id, device.uid, device.name, device.manufacturer, device.inputChannels > 0, device.outputChannels > 0, device.devicePath });

    return list;
}

std::optional<platform::AudioDeviceValues> SimulatedAudioService::values (AudioDeviceId id) const
{
    const auto* device = find (id);

    if (device == nullptr)
        return std::nullopt;

    const bool hasOutput = device->outputChannels > 0;
    // A device without outputs reports an empty volume list and no mute, although its entry holds
    // defaults for both.
    return platform::AudioDeviceValues { id, device->rate, hasOutput ? device->decibels : std::vector<float>(),
                                         hasOutput ? std::optional<bool> (device->muted) : std::nullopt };
}

// The log names each write in the words of the control FIFO's command that would make the same change
// (channels counted from 1, the left), so that a script reads and writes one vocabulary.
bool SimulatedAudioService::setSampleRate (AudioDeviceId id, double hertz)
{
    auto* device = find (id);

    if (device == nullptr)
        return false;

    // Logged before the rate is checked, so a refused rate shows in the log too.
    log.write ("rate " + SimulatorLog::number (hertz));
    const auto& accepted = device->acceptedRates;

    if (std::find (accepted.begin(), accepted.end(), hertz) == accepted.end())
        return false;

    change (id, device->rate, hertz);
    return true;
}

bool SimulatedAudioService::setOutputVolume (AudioDeviceId id, std::size_t channel, float decibels)
{
    auto* device = find (id);

    // NaN has to be stopped here: std::clamp would pass it through, and as it never equals itself,
    // change would tell of it on every write.
    if (device == nullptr || device->outputChannels == 0 || channel >= device->decibels.size() || std::isnan (decibels))
        return false;

    // The log carries the value as asked, before clamping: a request for 6 dB on channel 0 is
    // logged for channel 1 with 6, and the device then holds 0.
    log.write ("volume " + std::to_string (channel + 1) + " " + SimulatorLog::number (decibels));
    change (id, device->decibels[channel], std::clamp (decibels, minimumDecibels, maximumDecibels));
    return true;
}

bool SimulatedAudioService::setOutputMute (AudioDeviceId id, bool muted)
{
    auto* device = find (id);

    if (device == nullptr || device->outputChannels == 0)
        return false;

    log.write (std::string ("mute ") + (muted ? "1" : "0"));
    change (id, device->muted, muted);
    return true;
}

void SimulatedAudioService::setDevicesListener (platform::AudioDevicesListener listener)
{
    notices.setDevicesListener (std::move (listener));
}

void SimulatedAudioService::setValuesListener (platform::AudioValuesListener listener)
{
    notices.setValuesListener (std::move (listener));
}

AudioDeviceId SimulatedAudioService::addDevice (std::string name, std::string manufacturer, int inputChannels, int outputChannels,
                                               std::string devicePath)
{
    const auto id = insert (std::move (name), std::move (manufacturer), inputChannels, outputChannels, std::move (devicePath));
    notices.tellDevices();
    return id;
}

AudioDeviceId SimulatedAudioService::insert (std::string name, std::string manufacturer, int inputChannels, int outputChannels,
                                            std::string devicePath)
{
    // Ids are not reused after a removal, so an old id cannot come to mean a newer device.
    const auto id = nextId++;
    auto& device = held[id];
    // Built before the name is moved from on the next line. The first device gets "sim:32:Built-in
    // Audio".
    device.uid = "sim:" + std::to_string (id) + ":" + name;
    device.name = std::move (name);
    device.manufacturer = std::move (manufacturer);
    device.devicePath = std::move (devicePath);
    device.inputChannels = inputChannels;
    device.outputChannels = outputChannels;
    device.acceptedRates = interfaceRates;
    return id;
}

void SimulatedAudioService::removeDevice (AudioDeviceId id)
{
    // An unknown id erases nothing and is not told. The interface's entry must stay, since cards
    // and placeOstrel reach it with held.at.
    if (id != ostrelId && held.erase (id) > 0)
        notices.tellDevices();
}

void SimulatedAudioService::plugOstrel (int delayMs)
{
    // Each plug or unplug takes a new number, and a delayed appearance acts only if its own is
    // still the latest. After plugOstrel (100) takes 1 and unplugOstrel takes 2, the queued call
    // finds 1 against 2 and does nothing. A second plug likewise replaces a pending one.
    const auto generation = ++plugGeneration;
    const auto appear = [this, generation]
    {
        if (generation == plugGeneration && ! ostrelCardPresent)
        {
            ostrelCardPresent = true;
            notices.tellDevices();
        }
    };

    if (delayMs <= 0)
        appear();
    else
        delays.postAfter (delayMs, appear);
}

void SimulatedAudioService::unplugOstrel()
{
    // Counted up before the check for the card, so that an appearance still waiting is cancelled
    // as well.
    ++plugGeneration;

    if (! ostrelCardPresent)
        return;

    ostrelCardPresent = false;
    notices.tellDevices();
}

std::vector<platform::AudioCardInfo> SimulatedAudioService::cards() const
{
    if (! ostrelCardPresent)
        return {};

    // Read from the table and not through find, so the card stays listed on a profile that hides
    // its audio device.
    const auto& ostrel = held.at (ostrelId);
    return { { ostrelId, ostrel.name, ostrel.manufacturer, ostrel.devicePath, ostrelProfiles, ostrelProfile } };
}

bool SimulatedAudioService::setCardProfile (AudioDeviceId card, int profileIndex)
{
    if (card != ostrelId || ! ostrelCardPresent || profileIndex < 0 || profileIndex >= (int) ostrelProfiles.size())
        return false;

    log.write ("profile " + std::string (controlProfileWords[(std::size_t) profileIndex]));
    // Choosing the profile already active succeeds and is logged, but tells nothing, as
    // hostSetProfile returns early.
    hostSetProfile (profileIndex);
    return true;
}

void SimulatedAudioService::hostSetProfile (int profileIndex)
{
    if (profileIndex < 0 || profileIndex >= (int) ostrelProfiles.size() || profileIndex == ostrelProfile)
        return;

    // Stored even while unplugged, when nobody is told; the next plug then shows the card on this
    // profile.
    ostrelProfile = profileIndex;

    // The card's profile, and with it perhaps the interface's device, changed.
    if (ostrelCardPresent)
        notices.tellDevices();
}

void SimulatedAudioService::placeOstrel (std::string devicePath)
{
    held.at (ostrelId).devicePath = std::move (devicePath);
}

AudioDeviceId SimulatedAudioService::ostrelDevice() const
{
    // 0 can stand for absence because ids start at 32.
    return find (ostrelId) != nullptr ? ostrelId : 0;
}

void SimulatedAudioService::acceptRates (AudioDeviceId id, std::vector<double> rates)
{
    if (auto* device = find (id))
        device->acceptedRates = std::move (rates);
}

void SimulatedAudioService::hostSetRate (AudioDeviceId id, double rate)
{
    // Skips acceptedRates, which binds only setSampleRate.
    if (auto* device = find (id))
        change (id, device->rate, rate);
}

void SimulatedAudioService::hostSetVolume (AudioDeviceId id, int channel, float dB)
{
    // Channels count from 1 here and from 0 in setOutputVolume: channel 2 is decibels[1].
    if (auto* device = find (id); device != nullptr && (channel == 1 || channel == 2))
        change (id, device->decibels[(std::size_t) channel - 1], std::clamp (dB, minimumDecibels, maximumDecibels));
}

void SimulatedAudioService::hostSetMute (AudioDeviceId id, bool muted)
{
    if (auto* device = find (id))
        change (id, device->muted, muted);
}
} // namespace sim
