#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/AudioService.h"

struct spa_pod;

namespace linuxhost
{
/** Volume and mute as a Props object carries them: linear channel volumes and one mute. */
struct VolumeParams
{
    std::vector<float> channelVolumes;
    std::optional<bool> mute;

    bool operator== (const VolumeParams& o) const { return channelVolumes == o.channelVolumes && mute == o.mute; }
};

/** One entry of a device's Route param: where a card's profile device is routed, with its volume. */
struct RouteParams
{
    std::int32_t index = -1;
    std::int32_t device = -1;
    bool output = false;
    std::optional<VolumeParams> volume;
};

/** Sample rates a node accepts, as closed ranges; no ranges at all means nothing is known. */
struct RateOffer
{
    std::vector<std::pair<double, double>> ranges;

    bool known() const { return ! ranges.empty(); }
    bool accepts (double rate) const;
};

// The parsers take a pod as the bytes PipeWire handed over and check every size against them, so
// they can be given any bytes at all.

/** Channel volumes and mute of a Props param; nothing when the bytes are not a Props object. */
std::optional<VolumeParams> parsePropsParam (const void* bytes, std::size_t size);

/** A Route param's index, profile device, direction and volume; nothing without index and device. */
std::optional<RouteParams> parseRouteParam (const void* bytes, std::size_t size);

/** A profile param (EnumProfile or Profile), "unavailable" where the card says
    SPA_PARAM_AVAILABILITY_no and with the directions of the nodes it makes; nothing without its index. */
std::optional<platform::AudioCardProfile> parseProfileParam (const void* bytes, std::size_t size);

/** The rate of a negotiated Format param, 0 when it has none. */
double parseFormatRate (const void* bytes, std::size_t size);

/** The rates an EnumFormat param offers: a fixed rate, an enumeration or a range. */
RateOffer parseEnumFormatRates (const void* bytes, std::size_t size);

/** A rate list as PipeWire's properties write it, "[ 44100 48000 ]" (commas allowed); an entry that is
    not a positive number ends the list. */
std::vector<double> parseRateList (const std::string& text);

/** The pod bytes of a Props param that sets the given volume and mute. */
std::vector<std::uint8_t> buildPropsParam (const VolumeParams&);

/** The pod bytes of a Profile param that makes the profile of that index active and asks for it to be
    kept, as a desktop's sound settings do. */
std::vector<std::uint8_t> buildProfileParam (std::int32_t index);

/** The pod bytes of a Route param that sets the route's volume and mute and asks for them to be kept. */
std::vector<std::uint8_t> buildRouteParam (const RouteParams& route, const VolumeParams&);
} // namespace linuxhost
