// PipeWire params of any bytes, given to every pod reader at an odd address whose input ends exactly
// where its allocation does, so a read past the input or one that relies on alignment shows. What a
// reader takes from a Props, Route or Profile param, built again with our own builders, reads back the same.
#include "host/linux/PipeWireParams.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using namespace linuxhost;

/** A volume without channels or mute is written as nothing at all, so it reads back as none. */
bool carriesNothing (const std::optional<VolumeParams>& v)
{
    return ! v || (v->channelVolumes.empty() && ! v->mute);
}

bool sameBits (const std::optional<VolumeParams>& a, const std::optional<VolumeParams>& b)
{
    if (carriesNothing (a) || carriesNothing (b))
        return carriesNothing (a) && carriesNothing (b);

    // Volumes are compared as bits: a NaN read from the pod is written back as the same NaN.
    return a->mute == b->mute
           && std::equal (a->channelVolumes.begin(), a->channelVolumes.end(), b->channelVolumes.begin(), b->channelVolumes.end(),
                          [] (float x, float y) { return std::memcmp (&x, &y, sizeof (float)) == 0; });
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> shifted (size + 1);
    std::memcpy (shifted.data() + 1, data, size);
    const auto* bytes = shifted.data() + 1;

    if (const auto volume = parsePropsParam (bytes, size))
    {
        const auto built = buildPropsParam (*volume);

        if (! sameBits (parsePropsParam (built.data(), built.size()), volume))
            __builtin_trap();
    }

    if (const auto route = parseRouteParam (bytes, size))
    {
        const auto built = buildRouteParam (*route, route->volume.value_or (VolumeParams {}));
        const auto again = parseRouteParam (built.data(), built.size());

        if (! again || again->index != route->index || again->device != route->device || ! sameBits (again->volume, route->volume))
            __builtin_trap();
    }

    if (const auto profile = parseProfileParam (bytes, size))
    {
        const auto built = buildProfileParam (profile->index);
        const auto again = parseProfileParam (built.data(), built.size());

        if (! again || again->index != profile->index)
            __builtin_trap();
    }

    parseFormatRate (bytes, size);
    parseEnumFormatRates (bytes, size).accepts (48000);

    for (const auto rate : parseRateList (std::string (reinterpret_cast<const char*> (data), size)))
        if (! (rate > 0))
            __builtin_trap();

    return 0;
}
