/*
 * Converts between PipeWire's binary pods and the plain structs of the audio service, and reads
 * rate lists from text. A parser copies the bytes into an AlignedPod, checks the object type with
 * asObject and fetches properties through read or valueOf; missing optional properties leave
 * defaults, while missing required ones give an empty result. The build functions go the other
 * way: they size a local buffer, let SPA's builder fill it and copy the finished pod out with
 * bytesOf. There is no shared state, so the calls are independent of each other.
 */
#include "host/linux/PipeWireParams.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <spa/param/audio/format.h>
#include <spa/param/format.h>
#include <spa/param/param.h>
#include <spa/param/profile.h>
#include <spa/param/props.h>
#include <spa/param/route.h>
#include <spa/pod/builder.h>
#include <spa/pod/iter.h>
#include <spa/utils/string.h>

namespace linuxhost
{
namespace
{
    /** The bytes copied to 8-byte alignment, as pods are laid out, once their outer size is checked. */
    struct AlignedPod
    {
        // Stays empty when the bytes are rejected, which pod() reports as null. The 64-bit
        // elements provide the alignment.
        std::vector<std::uint64_t> words;

        AlignedPod (const void* bytes, std::size_t size)
        {
            if (bytes == nullptr || size < sizeof (spa_pod))
                return;

            // The header is copied out rather than read in place, as the incoming bytes may not be
            // aligned for it.
            spa_pod header;
            std::memcpy (&header, bytes, sizeof (header));

            // Subtracting on the right avoids an overflow in header.size plus 8, and size is known
            // to be at least 8 here. With 24 bytes given, a body of 16 fits and one of 17 is
            // rejected.
            if (std::size_t (header.size) > size - sizeof (spa_pod))
                return;

            // Rounds up to whole words: a body of 12 gives (8 + 12 + 7) / 8 = 3 words, of which 20
            // bytes are copied and the last 4 stay zero. Bytes after the pod are ignored.
            words.resize ((sizeof (spa_pod) + header.size + 7) / 8);
            std::memcpy (words.data(), bytes, sizeof (spa_pod) + header.size);
        }

        // The pointer refers into words, so the AlignedPod must outlive the pods, properties and
        // strings reached through it. That is why the parsers keep it in a local variable.
        const spa_pod* pod() const { return words.empty() ? nullptr : reinterpret_cast<const spa_pod*> (words.data()); }
    };

    // Passes null through, so a caller can chain it onto pod() or valueOf() and test just the
    // final result.
    const spa_pod_object* asObject (const spa_pod* pod, std::uint32_t type)
    {
        return pod != nullptr && spa_pod_is_object_type (pod, type) ? reinterpret_cast<const spa_pod_object*> (pod) : nullptr;
    }

    /** The value of the object's property of that key; nullptr without one. */
    const spa_pod* valueOf (const spa_pod_object* object, std::uint32_t key)
    {
        const auto* prop = spa_pod_object_find_prop (object, nullptr, key);
        return prop != nullptr ? &prop->value : nullptr;
    }

    /** Reads the property with one of SPA's spa_pod_get_… functions, which check the value's type and
        size; false when it is absent or of another type. SPA's own parser (spa_pod_parse_object) is not
        used: it takes the value out of a choice of none without checking that the choice holds one, and
        so reads past the end of a pod that was cut there. */
    template <typename Value>
    bool read (const spa_pod_object* object, std::uint32_t key, int (*get) (const spa_pod*, Value*), Value& value)
    {
        // On failure value keeps what it held, which callers use to supply a default.
        const auto* pod = valueOf (object, key);
        return pod != nullptr && get (pod, &value) == 0;
    }

    std::optional<std::vector<float>> floatArray (const spa_pod* pod)
    {
        if (pod == nullptr || ! spa_pod_is_array (pod))
            return std::nullopt;

        const auto* array = reinterpret_cast<const spa_pod_array*> (pod);

        // The element type and size must match before the count below can be taken as a number of
        // floats. An array body of 16 bytes has an 8-byte element header and so holds 2 floats.
        if (array->body.child.type != SPA_TYPE_Float || array->body.child.size != sizeof (float))
            return std::nullopt;

        std::vector<float> values (SPA_POD_ARRAY_N_VALUES (pod));
        // Copying bytewise avoids reading the pod's memory through a float pointer. An array with
        // no elements gives an empty vector, which is distinct from nullopt.
        std::copy_n (static_cast<const std::uint8_t*> (SPA_POD_ARRAY_VALUES (pod)), values.size() * sizeof (float),
                     reinterpret_cast<std::uint8_t*> (values.data()));
        return values;
    }

    std::optional<VolumeParams> volumeOf (const spa_pod_object* props)
    {
        VolumeParams volume;
        bool muted = false;

        if (read (props, SPA_PROP_mute, spa_pod_get_bool, muted))
            volume.mute = muted;

        const auto volumes = floatArray (valueOf (props, SPA_PROP_channelVolumes));

        if (volumes)
            volume.channelVolumes = *volumes;

        // This tests whether a mute was given, not its value: a lone mute of false still yields a
        // result. Nothing is returned only when both properties are missing or unreadable.
        return volumes || volume.mute ? std::optional<VolumeParams> (volume) : std::nullopt;
    }

    /** The integers a value or a choice of values holds, with the kind of choice. */
    std::vector<std::int32_t> intChoice (const spa_pod* pod, std::uint32_t& choice)
    {
        choice = SPA_CHOICE_None;

        if (spa_pod_is_int (pod))
        {
            std::int32_t value = 0;
            spa_pod_get_int (pod, &value);
            return { value };
        }

        // The count of values and the copy below rely on 4-byte integers. Another value type, such
        // as a choice of floats, gives an empty list with the kind left at None.
        if (! spa_pod_is_choice (pod) || SPA_POD_CHOICE_VALUE_TYPE (pod) != SPA_TYPE_Int
            || SPA_POD_CHOICE_VALUE_SIZE (pod) != sizeof (std::int32_t))
            return {};

        choice = SPA_POD_CHOICE_TYPE (pod);
        std::vector<std::int32_t> values (SPA_POD_CHOICE_N_VALUES (pod));
        std::copy_n (static_cast<const std::uint8_t*> (SPA_POD_CHOICE_VALUES (pod)), values.size() * sizeof (std::int32_t),
                     reinterpret_cast<std::uint8_t*> (values.data()));
        return values;
    }

    /** Each field of a Struct pod, in order, as long as it lies inside it. */
    template <typename Visit>
    void forEachField (const spa_pod* structure, Visit visit)
    {
        if (! spa_pod_is_struct (structure))
            return;

        const void* body = SPA_POD_BODY_CONST (structure);
        const auto size = SPA_POD_BODY_SIZE (structure);

        // The inside check comes before the visit, so a field whose header or body would reach
        // past the end stops the walk. The fields before it have been visited by then.
        for (auto* field = static_cast<const spa_pod*> (body); spa_pod_is_inside (body, size, field);
             field = static_cast<const spa_pod*> (spa_pod_next (field)))
            visit (field);
    }

    /** Which node classes a profile's classes struct names: Struct (Int n, Struct (String class, Int count,
        ...) for each class). A class counted 0 makes no node. */
    void takeClasses (const spa_pod* classes, platform::AudioCardProfile& profile)
    {
        // The leading count is an Int and not a Struct, so the inner walk visits nothing,
        // nodeClass stays null and the entry is skipped without a special case.
        forEachField (classes, [&] (const spa_pod* entry)
                      {
                          const char* nodeClass = nullptr;
                          std::int32_t count = 0;
                          int position = 0;

                          forEachField (entry, [&] (const spa_pod* field)
                                        {
                                            // A field of an unexpected type leaves its variable at
                                            // null or 0, and the entry is then dropped below.
                                            // Fields after the second are passed over but not
                                            // read.
                                            if (position == 0)
                                                spa_pod_get_string (field, &nodeClass);
                                            else if (position == 1)
                                                spa_pod_get_int (field, &count);
                                            ++position;
                                        });

                          if (nodeClass == nullptr || count <= 0)
                              return;

                          // Flags accumulate over the entries, so a later one cannot clear them.
                          // The prefix match also takes longer classes such as
                          // "Audio/Source/Virtual".
                          profile.hasOutput = profile.hasOutput || spa_strstartswith (nodeClass, "Audio/Sink");
                          profile.hasInput = profile.hasInput || spa_strstartswith (nodeClass, "Audio/Source");
                      });
    }

    /** The bytes of a pod a builder made; empty when it did not fit. */
    std::vector<std::uint8_t> bytesOf (const void* pod)
    {
        if (pod == nullptr)
            return {};

        // Copies the header and body out of the builder's buffer, which is local to the calling
        // build function.
        const auto* begin = static_cast<const std::uint8_t*> (pod);
        return { begin, begin + SPA_POD_SIZE (static_cast<const spa_pod*> (pod)) };
    }

    /** Adds a Props object with the volumes and the mute that are given. */
    void* addProps (spa_pod_builder& builder, std::uint32_t id, const VolumeParams& volume)
    {
        // Serves both as a whole param and as a nested value: buildPropsParam uses it at the top
        // level, buildRouteParam inside a route. The id is the caller's because it differs between
        // the two.
        spa_pod_frame frame;
        spa_pod_builder_push_object (&builder, &frame, SPA_TYPE_OBJECT_Props, id);

        // An empty list is left out rather than written as an empty array, so a change of mute
        // alone carries no channel volumes.
        if (! volume.channelVolumes.empty())
        {
            spa_pod_builder_prop (&builder, SPA_PROP_channelVolumes, 0);
            spa_pod_builder_array (&builder, sizeof (float), SPA_TYPE_Float, (std::uint32_t) volume.channelVolumes.size(),
                                   volume.channelVolumes.data());
        }

        // The final 0 ends the variable argument list; the builder would read on past the
        // arguments without it.
        if (volume.mute.has_value())
            spa_pod_builder_add (&builder, SPA_PROP_mute, SPA_POD_Bool (*volume.mute), 0);

        return spa_pod_builder_pop (&builder, &frame);
    }
} // namespace

bool RateOffer::accepts (double rate) const
{
    // Both ends are inclusive. Without ranges the answer is false even though nothing is known, so
    // callers need known() to tell the two cases apart.
    return std::any_of (ranges.begin(), ranges.end(), [rate] (const auto& range) { return rate >= range.first && rate <= range.second; });
}

std::optional<VolumeParams> parsePropsParam (const void* bytes, std::size_t size)
{
    const AlignedPod aligned (bytes, size);
    const auto* props = asObject (aligned.pod(), SPA_TYPE_OBJECT_Props);
    return props != nullptr ? volumeOf (props) : std::nullopt;
}

std::optional<RouteParams> parseRouteParam (const void* bytes, std::size_t size)
{
    const AlignedPod aligned (bytes, size);
    const auto* object = asObject (aligned.pod(), SPA_TYPE_OBJECT_ParamRoute);
    RouteParams route;

    // Both numbers are required: the index and the device are what buildRouteParam later sends
    // back to address the route.
    if (object == nullptr || ! read (object, SPA_PARAM_ROUTE_index, spa_pod_get_int, route.index)
        || ! read (object, SPA_PARAM_ROUTE_device, spa_pod_get_int, route.device))
        return std::nullopt;

    // A missing direction counts as not output, so such a route cannot be matched to a sink.
    std::uint32_t direction = 0;
    route.output = read (object, SPA_PARAM_ROUTE_direction, spa_pod_get_id, direction) && direction == SPA_DIRECTION_OUTPUT;

    // Props are optional. Without them, or with neither volumes nor mute in them, the route is
    // still returned and just its volume stays unset.
    if (const auto* props = asObject (valueOf (object, SPA_PARAM_ROUTE_props), SPA_TYPE_OBJECT_Props))
        route.volume = volumeOf (props);

    return route;
}

std::optional<platform::AudioCardProfile> parseProfileParam (const void* bytes, std::size_t size)
{
    const AlignedPod aligned (bytes, size);
    const auto* object = asObject (aligned.pod(), SPA_TYPE_OBJECT_ParamProfile);
    platform::AudioCardProfile profile;

    if (object == nullptr || ! read (object, SPA_PARAM_PROFILE_index, spa_pod_get_int, profile.index))
        return std::nullopt;

    // Points into the aligned copy, so the text must be assigned to the profile's own strings
    // before this function returns.
    const char* text = nullptr;

    if (read (object, SPA_PARAM_PROFILE_name, spa_pod_get_string, text))
        profile.name = text;

    if (read (object, SPA_PARAM_PROFILE_description, spa_pod_get_string, text))
        profile.description = text;

    // The result is ignored on purpose: without a priority the profile keeps its default one.
    read (object, SPA_PARAM_PROFILE_priority, spa_pod_get_int, profile.priority);
    std::uint32_t availability = 0;
    // Only an explicit "no" marks the profile; an unknown or absent availability leaves it usable.
    profile.unavailable = read (object, SPA_PARAM_PROFILE_available, spa_pod_get_id, availability) && availability == SPA_PARAM_AVAILABILITY_no;

    if (const auto* classes = valueOf (object, SPA_PARAM_PROFILE_classes))
        takeClasses (classes, profile);

    return profile;
}

double parseFormatRate (const void* bytes, std::size_t size)
{
    const AlignedPod aligned (bytes, size);
    const auto* object = asObject (aligned.pod(), SPA_TYPE_OBJECT_Format);
    std::int32_t rate = 0;

    // A rate that is still a choice of values is not a plain Int, so it gives 0 like a missing
    // one. The comparison also keeps zero and negative rates out.
    return object != nullptr && read (object, SPA_FORMAT_AUDIO_rate, spa_pod_get_int, rate) && rate > 0 ? rate : 0.0;
}

RateOffer parseEnumFormatRates (const void* bytes, std::size_t size)
{
    const AlignedPod aligned (bytes, size);
    const auto* object = asObject (aligned.pod(), SPA_TYPE_OBJECT_Format);
    const auto* rate = object != nullptr ? valueOf (object, SPA_FORMAT_AUDIO_rate) : nullptr;
    RateOffer offer;

    if (rate == nullptr)
        return offer;

    std::uint32_t choice = SPA_CHOICE_None;
    const auto values = intChoice (rate, choice);

    // SPA puts the default first, so the bounds are the second and third values: 48000, 44100,
    // 192000 gives 44100 to 192000. For an enumeration, 48000, 44100, 48000 gives the single rates
    // 44100 and 48000, and a lone value is taken as it is.
    if (choice == SPA_CHOICE_Range || choice == SPA_CHOICE_Step)
    {
        if (values.size() >= 3)
            offer.ranges.emplace_back (values[1], values[2]);
    }
    else if (choice == SPA_CHOICE_Enum)
    {
        // The first value is the default; the choices follow it.
        for (std::size_t i = values.size() > 1 ? 1 : 0; i < values.size(); ++i)
            offer.ranges.emplace_back (values[i], values[i]);
    }
    else if (choice == SPA_CHOICE_None && ! values.empty())
    {
        offer.ranges.emplace_back (values[0], values[0]);
    }

    return offer;
}

std::vector<double> parseRateList (const std::string& text)
{
    std::vector<double> rates;
    std::string token;

    // Ends the current token and returns false if it was not a usable rate. An empty token is
    // fine, since neighbouring separators as in "[ 44100, 48000 ]" produce them.
    const auto flush = [&]
    {
        if (token.empty())
            return true;

        char* end = nullptr;
        const auto value = std::strtod (token.c_str(), &end);
        // The whole token must be consumed, so "44100Hz" is refused rather than read as 44100. The
        // other tests refuse infinity, NaN, zero and negative numbers.
        const bool good = end != nullptr && *end == '\0' && std::isfinite (value) && value > 0;

        if (good)
            rates.push_back (value);

        token.clear();
        return good;
    };

    for (const char c : text)
    {
        if (c == '[' || c == ']' || c == ',' || c == ' ' || c == '\t' || c == '\n')
        {
            // Rates before the bad entry are kept: "[ 44100 x 48000 ]" gives just 44100.
            if (! flush())
                return rates;
        }
        else
        {
            token += c;
        }
    }

    // Takes a last token that no separator follows, as in a bare "48000".
    flush();
    return rates;
}

std::vector<std::uint8_t> buildPropsParam (const VolumeParams& volume)
{
    // 256 bytes for the headers and the mute, plus 4 per channel: 8 channels make 288. If a new
    // property outgrows this, the builder yields null and the result is empty.
    std::vector<std::uint8_t> buffer (256 + volume.channelVolumes.size() * sizeof (float));
    spa_pod_builder builder = SPA_POD_BUILDER_INIT (buffer.data(), (std::uint32_t) buffer.size());
    return bytesOf (addProps (builder, SPA_PARAM_Props, volume));
}

std::vector<std::uint8_t> buildProfileParam (std::int32_t index)
{
    std::uint8_t buffer[128];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT (buffer, sizeof (buffer));
    // Saved: the session manager then restores it when the card comes back, as it does for a choice
    // made in the desktop's sound settings.
    return bytesOf (spa_pod_builder_add_object (&builder, SPA_TYPE_OBJECT_ParamProfile, SPA_PARAM_Profile, SPA_PARAM_PROFILE_index,
                                                SPA_POD_Int (index), SPA_PARAM_PROFILE_save, SPA_POD_Bool (true)));
}

std::vector<std::uint8_t> buildRouteParam (const RouteParams& route, const VolumeParams& volume)
{
    // Larger than in buildPropsParam because the route's own properties surround the nested Props
    // object.
    std::vector<std::uint8_t> buffer (512 + volume.channelVolumes.size() * sizeof (float));
    spa_pod_builder builder = SPA_POD_BUILDER_INIT (buffer.data(), (std::uint32_t) buffer.size());
    spa_pod_frame frame;
    spa_pod_builder_push_object (&builder, &frame, SPA_TYPE_OBJECT_ParamRoute, SPA_PARAM_Route);
    spa_pod_builder_add (&builder, SPA_PARAM_ROUTE_index, SPA_POD_Int (route.index), SPA_PARAM_ROUTE_device, SPA_POD_Int (route.device), 0);
    // Writes only the property's key and flags; its value must be the next thing built, so
    // addProps has to follow directly.
    spa_pod_builder_prop (&builder, SPA_PARAM_ROUTE_props, 0);
    addProps (builder, SPA_PARAM_Route, volume);
    // Desktop volume controls ask the session manager to remember a route's volume; so do we.
    spa_pod_builder_add (&builder, SPA_PARAM_ROUTE_save, SPA_POD_Bool (true), 0);
    // The outer object is closed last, which fills in its final size; addProps has already closed
    // the inner one, as frames must be popped in reverse order.
    return bytesOf (spa_pod_builder_pop (&builder, &frame));
}
} // namespace linuxhost
