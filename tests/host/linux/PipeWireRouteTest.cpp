/*
 * Checks the reading and writing of PipeWire params and the devices described from them, without a
 * running daemon. usbRoute() and enumFormat() build the bytes, and usbCard() passes them through
 * the parsers under test into a Graph, so the tests that start from it cover parsing and
 * description together. The write tests go the other way: they build a param and parse it back.
 * The rest give the parsers damaged, foreign or unaligned bytes and rate lists as text.
 */
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>
#include <spa/param/audio/format.h>
#include <spa/param/format.h>
#include <spa/param/props.h>
#include <spa/param/route.h>
#include <spa/pod/builder.h>

#include "host/linux/PipeWireDeviceList.h"

// Volume and mute of a USB sound card with hardware routes, from the params such a card carries in
// PipeWire (an ACP device: one Route per active profile device, each with its Props), and the params
// the service sends back.

namespace
{
using namespace linuxhost;

// The pod lies in its builder's stack buffer, so the bytes are copied out before that goes.
// SPA_POD_SIZE counts the pod's header as well as its body.
std::vector<std::uint8_t> bytesOf (const spa_pod* pod)
{
    const auto* begin = reinterpret_cast<const std::uint8_t*> (pod);
    return { begin, begin + SPA_POD_SIZE (pod) };
}

/** A Route param laid out as PipeWire's ACP device reports an active route. */
std::vector<std::uint8_t> usbRoute (std::int32_t index, std::int32_t device, spa_direction direction, const char* name,
                                    std::vector<float> volumes, bool mute)
{
    // Has to hold the whole param, because the last pop gives null for a pod that did not fit and
    // bytesOf() reads what it gets.
    std::uint8_t buffer[2048];
    spa_pod_builder b = SPA_POD_BUILDER_INIT (buffer, sizeof (buffer));
    spa_pod_frame route, props;
    spa_pod_builder_push_object (&b, &route, SPA_TYPE_OBJECT_ParamRoute, SPA_PARAM_Route);
    spa_pod_builder_add (&b, SPA_PARAM_ROUTE_index, SPA_POD_Int (index), SPA_PARAM_ROUTE_direction, SPA_POD_Id (direction),
                         SPA_PARAM_ROUTE_name, SPA_POD_String (name), SPA_PARAM_ROUTE_description, SPA_POD_String ("Analog Output"),
                         SPA_PARAM_ROUTE_priority, SPA_POD_Int (9900), SPA_PARAM_ROUTE_available, SPA_POD_Id (SPA_PARAM_AVAILABILITY_yes), 0);
    // This writes only the key; the pod added next becomes its value. The same pairing holds for
    // each spa_pod_builder_prop call below.
    spa_pod_builder_prop (&b, SPA_PARAM_ROUTE_info, 0);
    spa_pod_builder_add_struct (&b, SPA_POD_Int (1), SPA_POD_String ("port.type"), SPA_POD_String ("analog"));
    std::int32_t profiles[] = { 1 }, devices[] = { device };
    spa_pod_builder_prop (&b, SPA_PARAM_ROUTE_profiles, 0);
    spa_pod_builder_array (&b, sizeof (std::int32_t), SPA_TYPE_Int, 1, profiles);
    spa_pod_builder_add (&b, SPA_PARAM_ROUTE_device, SPA_POD_Int (device), 0);
    spa_pod_builder_prop (&b, SPA_PARAM_ROUTE_props, 0);
    // The inner object has the type Props but carries the id of the Route param around it. It must
    // be popped before the route goes on, or the remaining route keys would land inside it.
    spa_pod_builder_push_object (&b, &props, SPA_TYPE_OBJECT_Props, SPA_PARAM_Route);
    spa_pod_builder_add (&b, SPA_PROP_mute, SPA_POD_Bool (mute), 0);
    spa_pod_builder_prop (&b, SPA_PROP_channelVolumes, 0);
    spa_pod_builder_array (&b, sizeof (float), SPA_TYPE_Float, (std::uint32_t) volumes.size(), volumes.data());
    spa_pod_builder_add (&b, SPA_PROP_volumeBase, SPA_POD_Float (1.0f), SPA_PROP_volumeStep, SPA_POD_Float (1.0f / 65536), 0);
    spa_pod_builder_pop (&b, &props);
    spa_pod_builder_prop (&b, SPA_PARAM_ROUTE_devices, 0);
    spa_pod_builder_array (&b, sizeof (std::int32_t), SPA_TYPE_Int, 1, devices);
    spa_pod_builder_add (&b, SPA_PARAM_ROUTE_profile, SPA_POD_Int (1), SPA_PARAM_ROUTE_save, SPA_POD_Bool (false), 0);
    return bytesOf (static_cast<spa_pod*> (spa_pod_builder_pop (&b, &route)));
}

// An EnumFormat param for raw audio that offers the given rates as a choice. The list must not be
// empty, since its first entry is also the default.
std::vector<std::uint8_t> enumFormat (std::vector<std::int32_t> rates)
{
    std::uint8_t buffer[1024];
    spa_pod_builder b = SPA_POD_BUILDER_INIT (buffer, sizeof (buffer));
    spa_pod_frame object, choice;
    spa_pod_builder_push_object (&b, &object, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat);
    spa_pod_builder_add (&b, SPA_FORMAT_mediaType, SPA_POD_Id (SPA_MEDIA_TYPE_audio), SPA_FORMAT_mediaSubtype, SPA_POD_Id (SPA_MEDIA_SUBTYPE_raw), 0);
    spa_pod_builder_prop (&b, SPA_FORMAT_AUDIO_rate, 0);
    spa_pod_builder_push_choice (&b, &choice, SPA_CHOICE_Enum, 0);
    // An Enum choice starts with its default and the alternatives follow, so the first rate is
    // written twice: { 44100, 48000 } becomes 44100, 44100, 48000.
    spa_pod_builder_int (&b, rates[0]);

    for (const auto rate : rates)
        spa_pod_builder_int (&b, rate);

    spa_pod_builder_pop (&b, &choice);
    return bytesOf (static_cast<spa_pod*> (spa_pod_builder_pop (&b, &object)));
}

/** The Ostrel as PipeWire shows it when its USB card is in the Pro Audio or analog profile. */
Graph usbCard()
{
    Graph graph;
    graph.connected = true;
    graph.clockRate = 48000;

    GraphDevice card;
    // Both nodes point to this id through their "device.id" of "51".
    card.globalId = 51;
    card.serial = 300;
    card.properties = { { "device.name", "alsa_card.usb-Telv_Audio_GmbH_Ostrel-00" }, { "device.bus", "usb" },
                        { "device.product.name", "Ostrel" }, { "device.vendor.name", "Telv Audio GmbH" },
                        { "device.api", "alsa" }, { "media.class", "Audio/Device" } };

    // The third value in importance is the profile device: 3 for the input and 4 for the output,
    // matched by "card.profile.device" on the nodes. The output route is muted at 0.5 and 0.25
    // while the sink node is unmuted at 1.0, so a result shows which of the two it was read from.
    for (const auto& bytes : { usbRoute (0, 3, SPA_DIRECTION_INPUT, "analog-input", { 1.0f, 1.0f }, false),
                               usbRoute (1, 4, SPA_DIRECTION_OUTPUT, "analog-output", { 0.5f, 0.25f }, true) })
        card.routes.push_back (*parseRouteParam (bytes.data(), bytes.size()));

    graph.devices[card.globalId] = card;

    const auto offer = enumFormat ({ 44100, 48000, 88200, 96000 });
    GraphNode sink;
    sink.globalId = 60;
    sink.serial = 310;
    sink.sink = true;
    sink.properties = { { "node.name", "alsa_output.usb-Telv_Audio_GmbH_Ostrel-00.analog-stereo" }, { "device.id", "51" },
                        { "card.profile.device", "4" }, { "node.nick", "Ostrel" }, { "audio.channels", "2" }, { "media.class", "Audio/Sink" } };
    sink.volume = VolumeParams { { 1.0f, 1.0f }, false }; // the node's own software part
    sink.offeredRates = parseEnumFormatRates (offer.data(), offer.size());

    // The copy keeps the card's id, the channel count, the volume and the rates; only what makes
    // it a separate input node is changed below.
    GraphNode source = sink;
    source.globalId = 61;
    source.serial = 311;
    source.sink = false;
    source.properties["node.name"] = "alsa_input.usb-Telv_Audio_GmbH_Ostrel-00.analog-stereo";
    source.properties["card.profile.device"] = "3";
    source.properties["media.class"] = "Audio/Source";

    graph.nodes[sink.globalId] = sink;
    graph.nodes[source.globalId] = source;
    return graph;
}

// The sink leads to card 51 and, through profile device 4, to the route with index 1. Volume and
// mute are expected from that route and not from the sink, and a write has to go to the card's id
// 51 and not to the sink's 60.
TEST (PipeWireRoute, AUsbCardsNodesAreOneDeviceWhoseVolumeAndMuteLiveInTheOutputRoute)
{
    const auto devices = describeDevices (usbCard());
    ASSERT_EQ (devices.size(), 1u);
    const auto& device = devices[0];

    EXPECT_EQ (device.uid, "alsa_card.usb-Telv_Audio_GmbH_Ostrel-00");
    EXPECT_EQ (device.name, "Ostrel");
    EXPECT_EQ (device.manufacturer, "Telv Audio GmbH");
    EXPECT_EQ (device.inputChannels, std::vector<std::uint32_t> { 2 });
    EXPECT_EQ (device.outputChannels, std::vector<std::uint32_t> { 2 });
    EXPECT_EQ (device.rate, 48000);
    EXPECT_TRUE (device.offeredRates.accepts (96000));
    // The highest rate that enumFormat() was given is 96000.
    EXPECT_FALSE (device.offeredRates.accepts (192000));

    ASSERT_TRUE (device.outputVolume.has_value());
    EXPECT_EQ (device.outputVolume->channelVolumes, (std::vector<float> { 0.5f, 0.25f }));
    EXPECT_EQ (device.outputVolume->mute, true);

    ASSERT_TRUE (device.volumeTarget.has_value());
    EXPECT_TRUE (device.volumeTarget->route);
    EXPECT_EQ (device.volumeTarget->globalId, 51u);
    EXPECT_EQ (device.volumeTarget->routeParams.index, 1);
    EXPECT_EQ (device.volumeTarget->routeParams.device, 4);
}

TEST (PipeWireRoute, TheWriteNamesTheRouteAndItsProfileDeviceAndAsksToBeKept)
{
    // Copies the target out, because the device list is a temporary that ends with this statement.
    const auto target = *describeDevices (usbCard())[0].volumeTarget;
    const VolumeParams change { { 0.1f, 0.2f }, false };
    const auto pod = buildRouteParam (target.routeParams, change);

    const auto parsed = parseRouteParam (pod.data(), pod.size());
    ASSERT_TRUE (parsed.has_value());
    EXPECT_EQ (parsed->index, 1);
    EXPECT_EQ (parsed->device, 4);
    ASSERT_TRUE (parsed->volume.has_value());
    EXPECT_EQ (*parsed->volume, change);

    // Read from the pod itself. The variable starts as false and spa_pod_get_bool returns 0 on
    // success, so both checks together show a Bool that is present and true; usbRoute() writes
    // false here.
    bool save = false;
    const auto* object = reinterpret_cast<const spa_pod_object*> (pod.data());
    const auto* prop = spa_pod_object_find_prop (object, nullptr, SPA_PARAM_ROUTE_save);
    ASSERT_NE (prop, nullptr);
    EXPECT_EQ (spa_pod_get_bool (&prop->value, &save), 0);
    EXPECT_TRUE (save);
}

// Each case breaks one link between the sink and its route. The sink's own Props then have to
// supply the volume, 1.0 and 1.0 in place of 0.5 and 0.25, and take the writes under the node's id
// 60.
TEST (PipeWireRoute, WithoutAMatchingRouteTheNodesPropsHoldVolumeAndMute)
{
    struct Case
    {
        const char* name;
        std::function<void (Graph&)> change;
    };

    // The card has routes for the profile devices 3 and 4 only, so "9" matches none of them.
    const Case cases[] {
        { "route of another profile device", [] (Graph& g) { g.nodes[60].properties["card.profile.device"] = "9"; } },
        { "node without a profile device", [] (Graph& g) { g.nodes[60].properties.erase ("card.profile.device"); } },
        { "card not in the graph", [] (Graph& g) { g.devices.clear(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto graph = usbCard();
        c.change (graph);
        const auto devices = describeDevices (graph);
        // The change may leave the sink in the first or the second device, so the one with output
        // channels is picked.
        const auto& output = devices[0].outputChannels.empty() ? devices[1] : devices[0];
        ASSERT_TRUE (output.volumeTarget.has_value());
        EXPECT_FALSE (output.volumeTarget->route);
        EXPECT_EQ (output.volumeTarget->globalId, 60u);
        EXPECT_EQ (output.outputVolume->channelVolumes, (std::vector<float> { 1.0f, 1.0f }));
    }

    // An empty volume list has to come back empty with the mute still set, so that changing the
    // mute leaves the volumes alone.
    const VolumeParams muteOnly { {}, true };
    const auto pod = buildPropsParam (muteOnly);
    EXPECT_EQ (parsePropsParam (pod.data(), pod.size()), muteOnly) << "a mute write carries no volumes";
}

TEST (PipeWireParams, ParsersRefuseTruncatedAndForeignBytes)
{
    const auto route = usbRoute (1, 4, SPA_DIRECTION_OUTPUT, "analog-output", { 0.5f, 0.25f }, true);
    const auto format = enumFormat ({ 44100, 48000 });

    // A pod header is two 32-bit words, so steps of 4 also cut inside headers: at size 4 the
    // length is there but the type is not. The loop stops before the full size, which makes each
    // length a truncation.
    for (std::size_t size = 0; size < route.size(); size += 4)
    {
        EXPECT_FALSE (parseRouteParam (route.data(), size).has_value()) << size;
        EXPECT_FALSE (parsePropsParam (route.data(), size).has_value()) << size;
    }

    for (std::size_t size = 0; size < format.size(); size += 4)
        EXPECT_FALSE (parseEnumFormatRates (format.data(), size).known()) << size;

    EXPECT_FALSE (parsePropsParam (route.data(), route.size()).has_value()) << "a Route is not a Props object";
    EXPECT_FALSE (parseRouteParam (format.data(), format.size()).has_value());
    // This parser reports a missing rate as 0 and not as an empty optional.
    EXPECT_EQ (parseFormatRate (route.data(), route.size()), 0.0);

    // Unaligned bytes are read as well as aligned ones.
    std::vector<std::uint8_t> shifted (route.size() + 1);
    // One byte past the start of the vector's block, the pod's 32-bit words lie at odd addresses.
    std::memcpy (shifted.data() + 1, route.data(), route.size());
    EXPECT_TRUE (parseRouteParam (shifted.data() + 1, route.size()).has_value());
}

// Brackets are optional and commas separate as well as spaces. Reading ends at the first word that
// is not a rate but keeps what came before: "[ 44100 fast 48000 ]" gives 44100 alone, and "[ -1 ]"
// gives nothing.
TEST (PipeWireParams, RateListsAsPropertiesWriteThem)
{
    const std::pair<const char*, std::vector<double>> cases[] {
        { "[ 44100 48000 ]", { 44100, 48000 } },
        { "[44100,48000,96000]", { 44100, 48000, 96000 } },
        { "48000", { 48000 } },
        { "", {} },
        { "[ 44100 fast 48000 ]", { 44100 } },
        { "[ -1 ]", {} },
    };

    for (const auto& [text, rates] : cases)
        EXPECT_EQ (parseRateList (text), rates) << text;
}
} // namespace
