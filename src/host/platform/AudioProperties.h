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
   does not offer (its nodes' audio.allowed-rates, else the rates of their EnumFormat) is refused with
   audioUnsupported and changes nothing.

   PipeWire applies the write after setData returns. setData does not wait for it: from the write on the
   device reads as the rate asked for, until PipeWire reports clock.force-rate again. Waiting, even
   bounded, would be a round trip to PipeWire on the caller's thread, which is the message thread: a
   busy or stalled daemon would freeze the panel for the bound on every rate change, while the rate
   comes into effect in well under a second anyway and a change that lands elsewhere is notified.

   clock.force-rate outlives the interface. Nobody else would ever undo it, and a user who unplugs the
   interface or quits its panel expects the desktop's other audio to go back to what PipeWire chooses, not
   to stay at 192 kHz. So the backend writes 0 back once none of the devices present at its write is
   left, and when it ends (the panel quits); only while the value is still its own, so a rate that
   another program forced later stays. */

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
