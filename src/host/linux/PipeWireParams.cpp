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

namespace linuxhost
{
namespace
{
    /** The bytes copied to 8-byte alignment, as pods are laid out, once their outer size is checked. */
    struct AlignedPod
    {
        std::vector<std::uint64_t> words;

        AlignedPod (const void* bytes, std::size_t size)
        {
            if (bytes == nullptr || size < sizeof (spa_pod))
                return;

            spa_pod header;
            std::memcpy (&header, bytes, sizeof (header));

            if (std::size_t (header.size) > size - sizeof (spa_pod))
                return;

            words.resize ((sizeof (spa_pod) + header.size + 7) / 8);
            std::memcpy (words.data(), bytes, sizeof (spa_pod) + header.size);
        }

        const spa_pod* pod() const { return words.empty() ? nullptr : reinterpret_cast<const spa_pod*> (words.data()); }
    };

    const spa_pod_object* asObject (const spa_pod* pod, std::uint32_t type)
    {
        return pod != nullptr && spa_pod_is_object_type (pod, type) ? reinterpret_cast<const spa_pod_object*> (pod) : nullptr;
    }

    template <typename Visit>
    void forEachProp (const spa_pod_object* object, Visit visit)
    {
        const spa_pod_prop* prop;
        SPA_POD_OBJECT_FOREACH (object, prop)
            visit (prop->key, &prop->value);
    }

    std::optional<std::vector<float>> floatArray (const spa_pod* pod)
    {
        if (! spa_pod_is_array (pod))
            return std::nullopt;

        const auto* array = reinterpret_cast<const spa_pod_array*> (pod);

        if (array->body.child.type != SPA_TYPE_Float || array->body.child.size != sizeof (float))
            return std::nullopt;

        const auto count = (SPA_POD_BODY_SIZE (pod) - sizeof (spa_pod_array_body)) / sizeof (float);
        std::vector<float> values (count);
        std::copy_n (static_cast<const std::uint8_t*> (SPA_POD_ARRAY_VALUES (pod)), count * sizeof (float),
                     reinterpret_cast<std::uint8_t*> (values.data()));
        return values;
    }

    std::optional<VolumeParams> volumeOf (const spa_pod_object* props)
    {
        VolumeParams volume;
        bool any = false;

        forEachProp (props, [&] (std::uint32_t key, const spa_pod* value)
                     {
                         bool flag = false;

                         if (key == SPA_PROP_mute && spa_pod_get_bool (value, &flag) == 0)
                         {
                             volume.mute = flag;
                             any = true;
                         }
                         else if (key == SPA_PROP_channelVolumes)
                         {
                             if (auto volumes = floatArray (value))
                             {
                                 volume.channelVolumes = std::move (*volumes);
                                 any = true;
                             }
                         }
                     });

        return any ? std::optional<VolumeParams> (volume) : std::nullopt;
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

        if (! spa_pod_is_choice (pod) || SPA_POD_BODY_SIZE (pod) < sizeof (spa_pod_choice_body))
            return {};

        const auto* body = &reinterpret_cast<const spa_pod_choice*> (pod)->body;

        if (body->child.type != SPA_TYPE_Int || body->child.size != sizeof (std::int32_t))
            return {};

        choice = body->type;
        const auto count = (SPA_POD_BODY_SIZE (pod) - sizeof (spa_pod_choice_body)) / sizeof (std::int32_t);
        std::vector<std::int32_t> values (count);
        std::copy_n (static_cast<const std::uint8_t*> (SPA_POD_CHOICE_VALUES (pod)), count * sizeof (std::int32_t),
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

        for (auto* field = static_cast<const spa_pod*> (body); spa_pod_is_inside (body, size, field);
             field = static_cast<const spa_pod*> (spa_pod_next (field)))
            visit (field);
    }

    /** Which node classes a profile's classes struct names: Struct (Int n, Struct (String class, Int count,
        ...) for each class). A class counted 0 makes no node. */
    void takeClasses (const spa_pod* classes, ProfileParams& profile)
    {
        forEachField (classes, [&] (const spa_pod* entry)
                      {
                          const char* nodeClass = nullptr;
                          std::int32_t count = 0;
                          int position = 0;

                          forEachField (entry, [&] (const spa_pod* field)
                                        {
                                            if (position == 0)
                                                spa_pod_get_string (field, &nodeClass);
                                            else if (position == 1)
                                                spa_pod_get_int (field, &count);
                                            ++position;
                                        });

                          if (nodeClass == nullptr || count <= 0)
                              return;

                          profile.hasSink = profile.hasSink || std::strncmp (nodeClass, "Audio/Sink", 10) == 0;
                          profile.hasSource = profile.hasSource || std::strncmp (nodeClass, "Audio/Source", 12) == 0;
                      });
    }

    std::vector<std::uint8_t> bytesOf (const spa_pod* pod)
    {
        if (pod == nullptr)
            return {};

        const auto* begin = reinterpret_cast<const std::uint8_t*> (pod);
        return { begin, begin + SPA_POD_SIZE (pod) };
    }

    void addVolume (spa_pod_builder& builder, const VolumeParams& volume)
    {
        if (! volume.channelVolumes.empty())
        {
            spa_pod_builder_prop (&builder, SPA_PROP_channelVolumes, 0);
            spa_pod_builder_array (&builder, sizeof (float), SPA_TYPE_Float, (std::uint32_t) volume.channelVolumes.size(),
                                   volume.channelVolumes.data());
        }

        if (volume.mute.has_value())
        {
            spa_pod_builder_prop (&builder, SPA_PROP_mute, 0);
            spa_pod_builder_bool (&builder, *volume.mute);
        }
    }
} // namespace

bool RateOffer::accepts (double rate) const
{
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

    if (object == nullptr)
        return std::nullopt;

    RouteParams route;
    bool haveIndex = false, haveDevice = false;

    forEachProp (object, [&] (std::uint32_t key, const spa_pod* value)
                 {
                     std::uint32_t direction = 0;

                     if (key == SPA_PARAM_ROUTE_index)
                         haveIndex = spa_pod_get_int (value, &route.index) == 0;
                     else if (key == SPA_PARAM_ROUTE_device)
                         haveDevice = spa_pod_get_int (value, &route.device) == 0;
                     else if (key == SPA_PARAM_ROUTE_direction && spa_pod_get_id (value, &direction) == 0)
                         route.output = direction == SPA_DIRECTION_OUTPUT;
                     else if (key == SPA_PARAM_ROUTE_props)
                         if (const auto* props = asObject (value, SPA_TYPE_OBJECT_Props))
                             route.volume = volumeOf (props);
                 });

    return haveIndex && haveDevice ? std::optional<RouteParams> (route) : std::nullopt;
}

std::optional<ProfileParams> parseProfileParam (const void* bytes, std::size_t size)
{
    const AlignedPod aligned (bytes, size);
    const auto* object = asObject (aligned.pod(), SPA_TYPE_OBJECT_ParamProfile);

    if (object == nullptr)
        return std::nullopt;

    ProfileParams profile;
    bool haveIndex = false;

    forEachProp (object, [&] (std::uint32_t key, const spa_pod* value)
                 {
                     const char* text = nullptr;
                     std::uint32_t availability = 0;

                     if (key == SPA_PARAM_PROFILE_index)
                         haveIndex = spa_pod_get_int (value, &profile.index) == 0;
                     else if (key == SPA_PARAM_PROFILE_name && spa_pod_get_string (value, &text) == 0)
                         profile.name = text;
                     else if (key == SPA_PARAM_PROFILE_description && spa_pod_get_string (value, &text) == 0)
                         profile.description = text;
                     else if (key == SPA_PARAM_PROFILE_priority)
                         spa_pod_get_int (value, &profile.priority);
                     else if (key == SPA_PARAM_PROFILE_available && spa_pod_get_id (value, &availability) == 0)
                         profile.unavailable = availability == SPA_PARAM_AVAILABILITY_no;
                     else if (key == SPA_PARAM_PROFILE_classes)
                         takeClasses (value, profile);
                 });

    return haveIndex ? std::optional<ProfileParams> (profile) : std::nullopt;
}

double parseFormatRate (const void* bytes, std::size_t size)
{
    const AlignedPod aligned (bytes, size);
    const auto* object = asObject (aligned.pod(), SPA_TYPE_OBJECT_Format);
    double rate = 0;

    if (object != nullptr)
        forEachProp (object, [&] (std::uint32_t key, const spa_pod* value)
                     {
                         std::int32_t fixed = 0;

                         if (key == SPA_FORMAT_AUDIO_rate && spa_pod_get_int (value, &fixed) == 0 && fixed > 0)
                             rate = fixed;
                     });

    return rate;
}

RateOffer parseEnumFormatRates (const void* bytes, std::size_t size)
{
    const AlignedPod aligned (bytes, size);
    const auto* object = asObject (aligned.pod(), SPA_TYPE_OBJECT_Format);
    RateOffer offer;

    if (object == nullptr)
        return offer;

    forEachProp (object, [&] (std::uint32_t key, const spa_pod* value)
                 {
                     if (key != SPA_FORMAT_AUDIO_rate)
                         return;

                     std::uint32_t choice = SPA_CHOICE_None;
                     const auto values = intChoice (value, choice);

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
                 });

    return offer;
}

std::vector<double> parseRateList (const std::string& text)
{
    std::vector<double> rates;
    std::string token;

    const auto flush = [&]
    {
        if (token.empty())
            return true;

        char* end = nullptr;
        const auto value = std::strtod (token.c_str(), &end);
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
            if (! flush())
                return rates;
        }
        else
        {
            token += c;
        }
    }

    flush();
    return rates;
}

std::vector<std::uint8_t> buildPropsParam (const VolumeParams& volume)
{
    std::vector<std::uint8_t> buffer (256 + volume.channelVolumes.size() * sizeof (float));
    spa_pod_builder builder = SPA_POD_BUILDER_INIT (buffer.data(), (std::uint32_t) buffer.size());
    spa_pod_frame frame;
    spa_pod_builder_push_object (&builder, &frame, SPA_TYPE_OBJECT_Props, SPA_PARAM_Props);
    addVolume (builder, volume);
    return bytesOf (static_cast<const spa_pod*> (spa_pod_builder_pop (&builder, &frame)));
}

std::vector<std::uint8_t> buildProfileParam (std::int32_t index)
{
    std::vector<std::uint8_t> buffer (128);
    spa_pod_builder builder = SPA_POD_BUILDER_INIT (buffer.data(), (std::uint32_t) buffer.size());
    spa_pod_frame frame;
    spa_pod_builder_push_object (&builder, &frame, SPA_TYPE_OBJECT_ParamProfile, SPA_PARAM_Profile);
    spa_pod_builder_prop (&builder, SPA_PARAM_PROFILE_index, 0);
    spa_pod_builder_int (&builder, index);
    // The session manager then restores it when the card comes back, as it does for a choice made in
    // the desktop's sound settings.
    spa_pod_builder_prop (&builder, SPA_PARAM_PROFILE_save, 0);
    spa_pod_builder_bool (&builder, true);
    return bytesOf (static_cast<const spa_pod*> (spa_pod_builder_pop (&builder, &frame)));
}

std::vector<std::uint8_t> buildRouteParam (const RouteParams& route, const VolumeParams& volume)
{
    std::vector<std::uint8_t> buffer (512 + volume.channelVolumes.size() * sizeof (float));
    spa_pod_builder builder = SPA_POD_BUILDER_INIT (buffer.data(), (std::uint32_t) buffer.size());
    spa_pod_frame routeFrame, propsFrame;
    spa_pod_builder_push_object (&builder, &routeFrame, SPA_TYPE_OBJECT_ParamRoute, SPA_PARAM_Route);
    spa_pod_builder_prop (&builder, SPA_PARAM_ROUTE_index, 0);
    spa_pod_builder_int (&builder, route.index);
    spa_pod_builder_prop (&builder, SPA_PARAM_ROUTE_device, 0);
    spa_pod_builder_int (&builder, route.device);
    spa_pod_builder_prop (&builder, SPA_PARAM_ROUTE_props, 0);
    spa_pod_builder_push_object (&builder, &propsFrame, SPA_TYPE_OBJECT_Props, SPA_PARAM_Route);
    addVolume (builder, volume);
    spa_pod_builder_pop (&builder, &propsFrame);
    // Desktop volume controls ask the session manager to remember a route's volume; so do we.
    spa_pod_builder_prop (&builder, SPA_PARAM_ROUTE_save, 0);
    spa_pod_builder_bool (&builder, true);
    return bytesOf (static_cast<const spa_pod*> (spa_pod_builder_pop (&builder, &routeFrame)));
}
} // namespace linuxhost
