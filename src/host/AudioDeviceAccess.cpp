/*
 * Finds the interface's audio devices among the host's, stores their ids in gInAudioObjectID and
 * gOutAudioObjectID, and reads and writes rate, volume and mute through those ids.
 * CreateInputDeviceArray fills the ids and registers a listener on each match; from then on
 * reportChanges turns property changes into HostAudioChanged and carries a new rate to both
 * devices. Setting a rate means writing to both devices and then reading both back, since
 * writeProperty passes no result on.
 */
#include "host/AudioDeviceAccess.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "host/platform/Platform.h"

namespace
{
namespace audio = platform::audio;
using platform::AudioObjectId;
using platform::PropertyAddress;

// The single pause hw_setSampleRate allows before it reads disagreeing devices again.
constexpr int rateSettleMilliseconds = 300;
constexpr std::array<double, 7> knownRates { 32000, 44100, 48000, 88200, 96000, 176400, 192000 };

// Asked for at each use instead of being kept, because the backend in use can change.
platform::AudioProperties& host()
{
    return platform::Platform::get().audio();
}

constexpr PropertyAddress rateAddress { audio::nominalSampleRate, audio::wildcard, audio::elementMain };
constexpr PropertyAddress physicalFormatAddress { audio::physicalFormat, audio::wildcard, audio::elementMain };
// Wildcards in all three parts let one registration per device cover its properties; reportChanges
// then picks out the selectors it handles.
constexpr PropertyAddress changeWatchAddress { audio::wildcard, audio::wildcard, audio::elementWildcard };

// Gives the service's result code. Callers set value beforehand, and that start value is what they
// go on with when the read fails.
template <typename Value>
int readProperty (platform::AudioProperties& service, AudioObjectId object, const PropertyAddress& address, Value& value)
{
    auto size = (std::uint32_t) sizeof (Value);
    return service.getData (object, address, size, &value);
}

// For work on the current backend; the listener's path passes its own service to the overload
// above.
template <typename Value>
int readProperty (AudioObjectId object, const PropertyAddress& address, Value& value)
{
    return readProperty (host(), object, address, value);
}

template <typename Value>
void writeProperty (platform::AudioProperties& service, AudioObjectId object, const PropertyAddress& address, const Value& value)
{
    service.setData (object, address, (std::uint32_t) sizeof (Value), &value);
}

template <typename Value>
void writeProperty (AudioObjectId object, const PropertyAddress& address, const Value& value)
{
    writeProperty (host(), object, address, value);
}

bool isKnownRate (double rate)
{
    // Exact comparison is enough because whole numbers of this size are exact in a double.
    return std::find (knownRates.begin(), knownRates.end(), rate) != knownRates.end();
}

std::vector<AudioObjectId> deviceList()
{
    const PropertyAddress address { audio::devices, audio::scopeGlobal, audio::elementMain };
    std::uint32_t size = 0;
    if (host().getDataSize (platform::systemAudioObject, address, size) != platform::audioSuccess)
        return {};

    // Bytes become a count of ids: if an id takes 4 bytes, a size of 12 gives 3 entries.
    std::vector<AudioObjectId> devices (size / sizeof (AudioObjectId));
    size = (std::uint32_t) (devices.size() * sizeof (AudioObjectId));
    if (host().getData (platform::systemAudioObject, address, size, devices.data()) != platform::audioSuccess)
        return {};

    // The list can shrink between the two calls, so the size getData hands back cuts off entries
    // that were never filled and would otherwise stand as id 0.
    devices.resize (size / sizeof (AudioObjectId));
    return devices;
}

/** Whether the device has streams in the scope; nothing when its configuration cannot be read. */
std::optional<bool> hasStreams (AudioObjectId device, std::uint32_t scope)
{
    const PropertyAddress address { audio::streamConfiguration, scope, audio::elementMain };
    std::uint32_t size = 0;
    // The first 32-bit word is read below; with a size of 0 the vector would be empty and front()
    // undefined.
    if (host().getDataSize (device, address, size) != platform::audioSuccess || size < sizeof (std::uint32_t))
        return std::nullopt;

    // Rounded up so the buffer holds all the bytes announced: 10 bytes need 3 words, where plain
    // division would give 2.
    std::vector<std::uint32_t> configuration ((size + sizeof (std::uint32_t) - 1) / sizeof (std::uint32_t));
    if (host().getData (device, address, size, configuration.data()) != platform::audioSuccess)
        return std::nullopt;

    return configuration.front() != 0;
}

/** Equal names ignoring case, or a device name the expected name begins with (an empty one does not). */
bool nameMatches (const juce::String& deviceName, const juce::String& expectedName)
{
    // The prefix test runs one way and heeds case: a device called "Abc" fits an expected "Abc
    // Audio", but "abc" does not, nor does "Abc Audio" fit an expected "Abc".
    return deviceName.equalsIgnoreCase (expectedName)
        || (deviceName.isNotEmpty() && expectedName.startsWith (deviceName));
}

bool deviceMatches (AudioObjectId device, std::uint32_t scope, const juce::String& expectedName,
                    const juce::String& expectedManufacturer)
{
    // All three texts must be readable for a match, though the uid's content is not compared.
    std::string uid, name, manufacturer;
    if (host().getText (device, { audio::deviceUid, scope, audio::elementMain }, uid) != platform::audioSuccess
        || host().getText (device, { audio::name, scope, audio::elementMain }, name) != platform::audioSuccess
        || host().getText (device, { audio::manufacturer, scope, audio::elementMain }, manufacturer) != platform::audioSuccess)
        return false;

    // An unreadable configuration counts as no streams. This test also keeps an input-only device
    // out of the output pass.
    if (! hasStreams (device, scope).value_or (false))
        return false;

    return nameMatches (juce::String::fromUTF8 (name.c_str()), expectedName)
        && juce::String::fromUTF8 (manufacturer.c_str()).equalsIgnoreCase (expectedManufacturer);
}

/** Brings the device to the rate unless it already runs at it. */
void followRate (platform::AudioProperties& service, AudioObjectId device, double rate)
{
    // Stays 0 when the read fails, so a nonzero rate is then written anyway.
    double current = 0;
    readProperty (service, device, rateAddress, current);
    // Writing only on a difference also ends the echo: a rate written here can come back as
    // another notice, which then finds the rate in place and writes nothing.
    if (current != rate)
        writeProperty (service, device, rateAddress, rate);
}

/** Raises HostAudioChanged for the changes the panel shows and brings both devices to a rate one of
    them took, reading and writing through the service that reported the changes. */
int reportChanges (platform::AudioProperties& service, AudioObjectId object, std::uint32_t addressCount,
                   const PropertyAddress* addresses, DeviceIdentity* identity)
{
    // One notice can carry several addresses, and each is handled by itself, so a single call can
    // raise the event more than once.
    for (std::uint32_t i = 0; i < addressCount; ++i)
    {
        const auto& address = addresses[i];
        std::uint32_t value = 0;

        if (address.selector == audio::mute || address.selector == audio::playThrough)
        {
            readProperty (service, object, address, value);
            identity->raise (HostAudioChanged);
        }
        else if (address.selector == audio::volumeScalar)
        {
            // A volume notice counts only when its address can be read; mute and play-through
            // raise the event whatever the read gives.
            if (readProperty (service, object, address, value) == platform::audioSuccess)
                identity->raise (HostAudioChanged);
        }
        else if (address.selector == audio::dataSource)
        {
            readProperty (service, object, { audio::dataSource, audio::scopeInput, audio::elementMain }, value);
            identity->raise (HostAudioChanged);
        }
        else if (address.selector == audio::nominalSampleRate)
        {
            double rate = 0;
            if (readProperty (service, object, address, rate) == platform::audioSuccess)
            {
                // A device already at the rate, such as the one that reported it, is skipped, so
                // normally only its partner is written.
                followRate (service, gInAudioObjectID.load(), rate);
                followRate (service, gOutAudioObjectID.load(), rate);
            }
            // After a failed read rate is still 0, which is no known rate, so nothing is raised. A
            // rate of 50000 would be carried to both devices but not announced.
            if (isKnownRate (rate))
                identity->raise (HostAudioChanged);
        }
    }
    return 0;
}

/** Registers the change listener on the device; whether the host took it. The host keeps one listener
    per device and address, so a search that registers again on a device it already watches (both
    passes on a device that carries both directions, and every later search) replaces the earlier
    listener, and each change is told once. Message thread only. */
bool watchDevice (AudioObjectId device, DeviceIdentity& identity)
{
    // The listener keeps this pointer after the call returns, so the identity must outlive every
    // notice.
    auto* context = &identity;
    // The listener reads from the service that calls it, which may be on its way out: the backend in
    // use can already be another one, or none.
    auto* service = &host();
    return service->addListener (device, changeWatchAddress,
                                 [service, context] (AudioObjectId object, const std::vector<PropertyAddress>& addresses)
                                 { reportChanges (*service, object, (std::uint32_t) addresses.size(), addresses.data(), context); })
        == platform::audioSuccess;
}

// Stores the device as the id of the current pass. If device 7 became the input id and its output
// registration fails, other holds 7 and it still becomes the output id; a device 9 that fails and
// is not the other id leaves own unchanged.
void takeDevice (AudioObjectId device, bool inputPass, bool listening)
{
    auto& own = inputPass ? gInAudioObjectID : gOutAudioObjectID;
    const auto& other = inputPass ? gOutAudioObjectID : gInAudioObjectID;

    // A device carrying both directions becomes both ids even when its second registration fails.
    if (listening || other.load() == device)
        own = device;
}

// Hands out the result code beside the rate, so callers can compare how both reads went as well as
// what they gave.
double readRate (AudioObjectId device, int& result)
{
    double rate = 0;
    result = readProperty (device, rateAddress, rate);
    return rate;
}

} // namespace

void CreateInputDeviceArray (const juce::String& expectedName, const juce::String& expectedManufacturer,
                             DeviceIdentity& identity)
{
    const auto devices = deviceList();
    // With no list the ids keep their earlier values, as they do when nothing matches; a search
    // never clears them.
    if (devices.empty())
        return;

    // Input goes first so that the output pass can recognise a device this search has just taken
    // as input.
    for (const auto scope : { audio::scopeInput, audio::scopeOutput })
    {
        const bool inputPass = scope == audio::scopeInput;

        for (const auto device : devices)
        {
            if (! deviceMatches (device, scope, expectedName, expectedManufacturer))
                continue;

            // Registration runs first, as the argument, because its outcome decides whether the
            // device is taken.
            takeDevice (device, inputPass, watchDevice (device, identity));
        }
    }
}

int myAudioObjectPropertyListenerProc (AudioObjectId object, std::uint32_t addressCount,
                                       const PropertyAddress* addresses, DeviceIdentity* identity)
{
    // Works on the backend current at the call, unlike the listener from watchDevice, which stays
    // with the service it was registered on.
    return reportChanges (host(), object, addressCount, addresses, identity);
}

bool hw_setSampleRate (double rate)
{
    const auto input = gInAudioObjectID.load();
    const auto output = gOutAudioObjectID.load();

    if (rate == 32000)
    {
        // The format carries the rate together with sample type and channels, so the nominal rate
        // is not written separately here.
        const auto format = platform::StreamFormat::pcm16Stereo (32000.0);
        writeProperty (input, physicalFormatAddress, format);
        writeProperty (output, physicalFormatAddress, format);
    }
    else
    {
        writeProperty (input, rateAddress, rate);
        writeProperty (output, rateAddress, rate);
    }

    int inputResult = 0, outputResult = 0;
    auto inputRate = readRate (input, inputResult);
    auto outputRate = readRate (output, outputResult);

    // One device may still be switching, for example input at 48000 and output at 44100, so both
    // are read again after a pause that blocks the calling thread. Two reads that agree, even in
    // failing alike, skip the wait.
    if (inputRate != outputRate || inputResult != outputResult)
    {
        juce::Time::waitForMillisecondCounter (juce::Time::getMillisecondCounter() + rateSettleMilliseconds);
        inputRate = readRate (input, inputResult);
        outputRate = readRate (output, outputResult);
    }

    // Two failed reads can agree at 0 Hz, so the output's success is required too; equal results
    // then extend it to the input.
    return outputResult == platform::audioSuccess && inputResult == outputResult && inputRate == outputRate;
}

double hw_getSampleRate()
{
    int inputResult = 0, outputResult = 0;
    const auto inputRate = readRate (gInAudioObjectID.load(), inputResult);
    const auto outputRate = readRate (gOutAudioObjectID.load(), outputResult);

    // Covers two failed reads as well: both rates are then 0, and 0 is the answer.
    if (inputRate == outputRate)
        return inputRate;

    if (outputResult != platform::audioSuccess)
        return 0;

    // This getter can change the devices: with input at 44100 and output at 48000 it sets both to
    // 48000 and returns 48000 once they agree, otherwise 0. It can therefore block for the
    // settling pause.
    return hw_setSampleRate (outputRate) ? outputRate : 0;
}

void readOutputVolume (std::uint32_t element, float& decibels)
{
    readProperty (gOutAudioObjectID.load(), { audio::volumeDecibels, audio::scopeOutput, element }, decibels);
}

void writeOutputVolume (std::uint32_t element, float decibels)
{
    writeProperty (gOutAudioObjectID.load(), { audio::volumeDecibels, audio::scopeOutput, element }, decibels);
}

void readOutputMute (std::uint32_t& muted)
{
    readProperty (gOutAudioObjectID.load(), { audio::mute, audio::scopeOutput, audio::elementMain }, muted);
}

// The caller picks the element here, while readOutputMute reads the main one.
void writeOutputMute (std::uint32_t element, std::uint32_t muted)
{
    writeProperty (gOutAudioObjectID.load(), { audio::mute, audio::scopeOutput, element }, muted);
}
