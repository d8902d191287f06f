/*
 * Checks the parsing, building and describing of card profiles on data made in memory, with no
 * PipeWire daemon running. acpProfile() writes a param with the SPA pod builder and hands back its
 * bytes, which parseProfileParam() turns into a profile. The first test compares such profiles
 * with expected ones, the second sends the output of buildProfileParam() through the same parser,
 * and the third puts parsed profiles into a hand-made Graph for describeCards() and
 * describeDevices(). The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>
#include <spa/param/param.h>
#include <spa/param/profile.h>
#include <spa/pod/builder.h>

#include "host/linux/PipeWireDeviceList.h"

// A USB sound card's profiles and its place, from the params and properties such a card carries in
// PipeWire (an ACP device: EnumProfile for each profile, Profile for the active one), and the param the
// service sends to switch it.

namespace
{
using namespace linuxhost;

// Copies the pod out, since the builder's pod lies in a stack buffer of acpProfile() that is gone
// once that returns. The pointer must be to a finished pod, whose header holds the final size.
std::vector<std::uint8_t> profilePodBytes (const spa_pod* pod)
{
    const auto* begin = reinterpret_cast<const std::uint8_t*> (pod);
    // SPA_POD_SIZE counts the 8-byte header as well as the body, so the copy can be parsed on its
    // own.
    return { begin, begin + SPA_POD_SIZE (pod) };
}

/** A profile param laid out as PipeWire's ACP device builds it: its node classes with their profile
    devices, and for the active one whether it is to be kept. */
std::vector<std::uint8_t> acpProfile (std::uint32_t id, std::int32_t index, const char* name, const char* description, std::int32_t priority,
                                      std::uint32_t available, int sources, int sinks)
{
    std::uint8_t buffer[2048];
    spa_pod_builder b = SPA_POD_BUILDER_INIT (buffer, sizeof (buffer));
    spa_pod_frame object, classes;
    std::int32_t capture[] = { 0 }, playback[] = { 1 };
    // The id tells an offered profile (EnumProfile) from the active one (Profile); the object type
    // is the same for both. Frames have to be popped in reverse order: classes first, then object.
    spa_pod_builder_push_object (&b, &object, SPA_TYPE_OBJECT_ParamProfile, id);
    spa_pod_builder_add (&b, SPA_PARAM_PROFILE_index, SPA_POD_Int (index), SPA_PARAM_PROFILE_name, SPA_POD_String (name),
                         SPA_PARAM_PROFILE_description, SPA_POD_String (description), SPA_PARAM_PROFILE_priority, SPA_POD_Int (priority),
                         SPA_PARAM_PROFILE_available, SPA_POD_Id (available), 0);
    // Writes only the key and flags; the struct pushed next becomes the property's value, so
    // nothing may come between them.
    spa_pod_builder_prop (&b, SPA_PARAM_PROFILE_classes, 0);
    spa_pod_builder_push_struct (&b, &classes);
    // The struct opens with the number of classes that follow, not of nodes: 2 for the duplex
    // profile, 1 for output only, 0 for "off". It has to agree with the two conditions below.
    spa_pod_builder_int (&b, (sources > 0 ? 1 : 0) + (sinks > 0 ? 1 : 0));
    if (sources > 0)
        spa_pod_builder_add_struct (&b, SPA_POD_String ("Audio/Source"), SPA_POD_Int (sources), SPA_POD_String ("card.profile.devices"),
                                    SPA_POD_Array (sizeof (std::int32_t), SPA_TYPE_Int, 1, capture));
    if (sinks > 0)
        spa_pod_builder_add_struct (&b, SPA_POD_String ("Audio/Sink"), SPA_POD_Int (sinks), SPA_POD_String ("card.profile.devices"),
                                    SPA_POD_Array (sizeof (std::int32_t), SPA_TYPE_Int, 1, playback));
    spa_pod_builder_pop (&b, &classes);
    // Added after the classes struct is closed, so that it becomes a property of the object and
    // not a member of that struct.
    if (id == SPA_PARAM_Profile)
        spa_pod_builder_add (&b, SPA_PARAM_PROFILE_save, SPA_POD_Bool (true), 0);
    return profilePodBytes (static_cast<spa_pod*> (spa_pod_builder_pop (&b, &object)));
}

TEST (PipeWireProfile, EachProfileSaysWhichDirectionsItMakes)
{
    struct Case
    {
        std::vector<std::uint8_t> pod;
        platform::AudioCardProfile expected;
    };
    // The three flags that end each expected profile are: unavailable, has input, has output. Only
    // SPA_PARAM_AVAILABILITY_no sets the first; "unknown" in the second case still gives false.
    // One source and no sink, as in "input:mono", gives true and then false for the directions.
    const std::vector<Case> cases {
        { acpProfile (SPA_PARAM_EnumProfile, 0, "off", "Off", 0, SPA_PARAM_AVAILABILITY_yes, 0, 0), { 0, "off", "Off", 0, false, false, false } },
        { acpProfile (SPA_PARAM_EnumProfile, 1, "output:analog-stereo", "Analog Stereo Output", 6500, SPA_PARAM_AVAILABILITY_unknown, 0, 1),
          { 1, "output:analog-stereo", "Analog Stereo Output", 6500, false, false, true } },
        { acpProfile (SPA_PARAM_EnumProfile, 2, "output:analog-stereo+input:analog-stereo", "Analog Stereo Duplex", 6565,
                      SPA_PARAM_AVAILABILITY_no, 1, 1),
          { 2, "output:analog-stereo+input:analog-stereo", "Analog Stereo Duplex", 6565, true, true, true } },
        { acpProfile (SPA_PARAM_Profile, 3, "pro-audio", "Pro Audio", 1, SPA_PARAM_AVAILABILITY_yes, 1, 1),
          { 3, "pro-audio", "Pro Audio", 1, false, true, true } },
        // A class counted 0 makes no node.
        { acpProfile (SPA_PARAM_EnumProfile, 4, "input:mono", "Mono Input", 1, SPA_PARAM_AVAILABILITY_yes, 1, 0),
          { 4, "input:mono", "Mono Input", 1, false, true, false } },
    };

    for (const auto& c : cases)
    {
        const auto parsed = parseProfileParam (c.pod.data(), c.pod.size());
        ASSERT_TRUE (parsed.has_value()) << c.expected.name;
        EXPECT_EQ (*parsed, c.expected) << c.expected.name;
    }

    const auto& whole = cases[2].pod;
    // Each shorter length must be refused, from 0 up in steps of 4 bytes. The bytes past the cut
    // are still in memory, so the parser has to go by the size it is given and not by the one in
    // the pod's header.
    for (std::size_t size = 0; size < whole.size(); size += 4)
        EXPECT_FALSE (parseProfileParam (whole.data(), size).has_value()) << "cut at " << size;
}

TEST (PipeWireProfile, TheSwitchNamesTheProfileByItsIndexAndAsksToBeKept)
{
    const auto pod = buildProfileParam (2);
    const auto parsed = parseProfileParam (pod.data(), pod.size());
    ASSERT_TRUE (parsed.has_value());
    EXPECT_EQ (parsed->index, 2);

    // The parsed profile is not compared for the save flag or the param id, so both are read from
    // the pod itself.
    const auto* object = reinterpret_cast<const spa_pod_object*> (pod.data());
    const auto* save = spa_pod_object_find_prop (object, nullptr, SPA_PARAM_PROFILE_save);
    bool kept = false;
    ASSERT_NE (save, nullptr);
    // Returns 0 only if the value really is a bool; kept starts as false, so a failed read cannot
    // pass for a set flag.
    EXPECT_EQ (spa_pod_get_bool (&save->value, &kept), 0);
    EXPECT_TRUE (kept);
    EXPECT_EQ (object->body.id, (std::uint32_t) SPA_PARAM_Profile);
}

TEST (PipeWireProfile, ACardWithProfilesIsDescribedWithItsPlaceAndItsDevicesSitThere)
{
    Graph graph;
    graph.connected = true;
    GraphDevice card;
    card.globalId = 51;
    card.serial = 300;
    card.properties = { { "device.name", "alsa_card.usb-Telv_Audio_GmbH_Ostrel-00" }, { "device.product.name", "Ostrel" },
                        { "device.vendor.name", "Telv Audio GmbH" }, { "media.class", "Audio/Device" },
                        { "device.bus-path", "pci-0000:00:14.0-usb-0:2:1.0" },
                        { "device.sysfs.path", "/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/sound/card1" } };
    // Goes through the parser, so the card holds profiles as they would come out of real params.
    for (const auto& pod : { acpProfile (SPA_PARAM_EnumProfile, 0, "off", "Off", 0, SPA_PARAM_AVAILABILITY_yes, 0, 0),
                             acpProfile (SPA_PARAM_EnumProfile, 3, "pro-audio", "Pro Audio", 1, SPA_PARAM_AVAILABILITY_yes, 1, 1) })
        card.profiles.push_back (*parseProfileParam (pod.data(), pod.size()));
    // A profile's index, not its position in the list: "pro-audio" has index 3 but is second of
    // two.
    card.activeProfile = 3;
    graph.devices[card.globalId] = card;

    // A card of no profiles (a Bluetooth device before it is set up) is no card to offer anything of.
    GraphDevice bare;
    bare.globalId = 52;
    bare.properties = { { "device.name", "bluez_card.00" }, { "media.class", "Audio/Device" } };
    graph.devices[bare.globalId] = bare;

    GraphNode sink;
    sink.globalId = 60;
    sink.serial = 310;
    // The node's "device.id" of "51" is the card's globalId as text, which is what ties the sink
    // to the card.
    sink.sink = true;
    sink.properties = { { "node.name", "alsa_output.usb-Telv_Audio_GmbH_Ostrel-00.pro-output-0" }, { "device.id", "51" },
                        { "node.nick", "Ostrel Pro" }, { "audio.channels", "4" }, { "media.class", "Audio/Sink" } };
    GraphNode virtualSink = sink;
    virtualSink.globalId = 70;
    virtualSink.serial = 320;
    // Replaces all the properties copied from the first sink, so no "device.id" is left to link
    // this one to a card.
    virtualSink.properties = { { "node.name", "loopback" }, { "audio.channels", "2" }, { "media.class", "Audio/Sink" } };
    graph.nodes[sink.globalId] = sink;
    graph.nodes[virtualSink.globalId] = virtualSink;

    const auto cards = describeCards (graph);
    ASSERT_EQ (cards.size(), 1u);
    EXPECT_EQ (cards[0].globalId, 51u);
    EXPECT_EQ (cards[0].uid, "alsa_card.usb-Telv_Audio_GmbH_Ostrel-00");
    EXPECT_EQ (cards[0].name, "Ostrel");
    EXPECT_EQ (cards[0].manufacturer, "Telv Audio GmbH");
    EXPECT_EQ (cards[0].devicePath, "/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/sound/card1");
    EXPECT_EQ (cards[0].activeProfile, 3);
    EXPECT_EQ (cards[0].profiles.size(), 2u);

    const auto devices = describeDevices (graph);
    // Stops here on a wrong count, as the lines below index both entries. They expect node 60
    // before node 70.
    ASSERT_EQ (devices.size(), 2u);
    EXPECT_EQ (devices[0].uid, cards[0].uid) << "a card and the device its nodes make are one";
    EXPECT_EQ (devices[0].devicePath, cards[0].devicePath);
    EXPECT_EQ (devices[1].devicePath, "") << "a node of no card and no place of its own sits nowhere";
}
} // namespace
