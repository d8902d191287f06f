#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform
{
using AudioObjectId = std::uint32_t;

/** The system object, which holds the device list. */
inline constexpr AudioObjectId systemAudioObject = 1;

constexpr std::uint32_t fourCharCode (const char (&code)[5])
{
    return (std::uint32_t (std::uint8_t (code[0])) << 24) | (std::uint32_t (std::uint8_t (code[1])) << 16)
         | (std::uint32_t (std::uint8_t (code[2])) << 8) | std::uint32_t (std::uint8_t (code[3]));
}

std::string fourCharText (std::uint32_t code);

/** Selectors, scopes and elements, with the data each property carries. */
namespace audio
{
    inline constexpr std::uint32_t devices = fourCharCode ("dev#");            ///< AudioObjectId array, system object
    inline constexpr std::uint32_t deviceUid = fourCharCode ("uid ");          ///< text
    inline constexpr std::uint32_t name = fourCharCode ("lnam");               ///< text
    inline constexpr std::uint32_t manufacturer = fourCharCode ("lmak");       ///< text
    inline constexpr std::uint32_t streamConfiguration = fourCharCode ("slay"); ///< StreamConfiguration
    inline constexpr std::uint32_t nominalSampleRate = fourCharCode ("nsrt");  ///< double, Hz
    inline constexpr std::uint32_t physicalFormat = fourCharCode ("pft ");     ///< StreamFormat
    inline constexpr std::uint32_t volumeDecibels = fourCharCode ("vold");     ///< float, dB
    inline constexpr std::uint32_t volumeScalar = fourCharCode ("volm");       ///< float, 0..1
    inline constexpr std::uint32_t mute = fourCharCode ("mute");               ///< uint32 0 or 1
    inline constexpr std::uint32_t playThrough = fourCharCode ("thru");        ///< uint32
    inline constexpr std::uint32_t dataSource = fourCharCode ("ssrc");         ///< uint32

    inline constexpr std::uint32_t scopeGlobal = fourCharCode ("glob");
    inline constexpr std::uint32_t scopeInput = fourCharCode ("inpt");
    inline constexpr std::uint32_t scopeOutput = fourCharCode ("outp");

    inline constexpr std::uint32_t wildcard = fourCharCode ("****");
    inline constexpr std::uint32_t elementWildcard = 0xFFFFFFFFu;
    inline constexpr std::uint32_t elementMain = 0;

    inline constexpr std::uint32_t formatLinearPcm = fourCharCode ("lpcm");
} // namespace audio

struct PropertyAddress
{
    std::uint32_t selector = 0;
    std::uint32_t scope = audio::scopeGlobal;
    std::uint32_t element = audio::elementMain;

    bool operator== (const PropertyAddress& o) const
    {
        return selector == o.selector && scope == o.scope && element == o.element;
    }
};

/** Data of the stream configuration: how many buffers (streams) a device has in a scope, and the
    channels of each. As bytes: the count, then one channel count per buffer, all uint32. */
struct StreamConfiguration
{
    std::uint32_t bufferCount = 0;
};

/** Data of the physical format: 40 bytes. */
struct StreamFormat
{
    double sampleRate = 0;
    std::uint32_t formatId = 0;
    std::uint32_t formatFlags = 0;
    std::uint32_t bytesPerPacket = 0;
    std::uint32_t framesPerPacket = 0;
    std::uint32_t bytesPerFrame = 0;
    std::uint32_t channelsPerFrame = 0;
    std::uint32_t bitsPerChannel = 0;
    std::uint32_t reserved = 0;

    /** Packed signed 16-bit stereo linear PCM at the rate. */
    static StreamFormat pcm16Stereo (double rate)
    {
        return { rate, audio::formatLinearPcm, 0x0000000C, 4, 1, 4, 2, 16, 0 };
    }
};
static_assert (sizeof (StreamFormat) == 40, "the physical format travels as 40 bytes");

enum AudioResult : int
{
    audioSuccess = 0,
    audioUnknownObject = 1,
    audioUnknownProperty = 2,
    audioBadSize = 3,
    audioUnsupported = 4,
    audioIllegalOperation = 5
};

/** Called on a thread of the audio service with the addresses that changed on one object. */
using PropertyListener = std::function<void (AudioObjectId object, const std::vector<PropertyAddress>& addresses)>;

/** The host audio service's objects and their properties. Every call is thread-safe. A read that
    fails leaves the caller's data untouched. Numbers travel as their bytes; text properties are read
    with getText. */
class AudioProperties
{
public:
    virtual ~AudioProperties() = default;

    virtual int getDataSize (AudioObjectId, const PropertyAddress&, std::uint32_t& size) = 0;
    virtual int getData (AudioObjectId, const PropertyAddress&, std::uint32_t& size, void* data) = 0;
    virtual int getText (AudioObjectId, const PropertyAddress&, std::string& text) = 0;
    virtual int setData (AudioObjectId, const PropertyAddress&, std::uint32_t size, const void* data) = 0;
    /** Calls the listener on changes of the properties the address names (wildcards allowed) until
        the object goes. One listener per object and address: a later call for the same object and
        address replaces the earlier listener (a notification already under way may still reach it). */
    virtual int addListener (AudioObjectId, const PropertyAddress&, PropertyListener) = 0;
};
} // namespace platform
