/*
 * Turns a snapshot of the PipeWire graph into a list of audio devices and a list of cards with
 * profiles. describeDevices walks the nodes in serial order, looks up the card a node names and
 * derives a group key. The first node of a group creates the entry and fixes its uid and names;
 * later ones add channels, narrow the rates and can supply the volume if no sink came before.
 * describeCards works separately, straight from the cards. Nothing is kept between calls, but
 * pointers into the graph are held while one runs, so it must not change meanwhile.
 */
#include "host/linux/PipeWireDeviceList.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace linuxhost
{
namespace
{
    const GraphDevice* cardOf (const Graph& graph, const GraphNode& node)
    {
        const auto id = property (node.properties, "device.id");

        if (id.empty())
            return nullptr;

        // The property holds the card's global id as decimal text, which is the key of
        // graph.devices. A card that is not in the graph gives null, and the node is then treated
        // as one of no card. The pointer returned refers into the graph.
        const auto it = graph.devices.find ((std::uint32_t) std::strtoul (id.c_str(), nullptr, 10));
        return it != graph.devices.end() ? &it->second : nullptr;
    }

    /** The nodes of one card are one device; so are nodes of no card that PipeWire schedules as one
        group (node.group). Any other node is a device of its own: no group. */
    std::string groupOf (const GraphNode& node, const GraphDevice* card)
    {
        // The prefixes keep the two kinds of key apart: card 52 gives "card:52", which a
        // node.group named "52" cannot match because it becomes "group:52".
        if (card != nullptr)
            return "card:" + std::to_string (card->globalId);

        const auto group = property (node.properties, "node.group");
        return group.empty() ? std::string() : "group:" + group;
    }

    std::string firstOf (std::initializer_list<std::string> candidates)
    {
        for (const auto& candidate : candidates)
            if (! candidate.empty())
                return candidate;

        return {};
    }

    std::uint32_t channelsOf (const GraphNode& node)
    {
        // An absent or non-numeric property makes atoi return 0, which falls through to the number
        // of channel volumes. 0 is returned when neither is known, and the caller then adds no
        // entry.
        const auto declared = std::atoi (property (node.properties, "audio.channels").c_str());

        if (declared > 0)
            return (std::uint32_t) declared;

        return node.volume ? (std::uint32_t) node.volume->channelVolumes.size() : 0;
    }

    RateOffer offerOf (const GraphNode& node)
    {
        // A list in the node's properties takes precedence over the rates from its formats. "[
        // 44100 48000 ]" becomes the ranges 44100 to 44100 and 48000 to 48000, so nothing between
        // them is accepted.
        const auto allowed = parseRateList (property (node.properties, "audio.allowed-rates"));

        if (allowed.empty())
            return node.offeredRates;

        RateOffer offer;

        for (const auto rate : allowed)
            offer.ranges.emplace_back (rate, rate);

        return offer;
    }

    /** The rates every node that declares some accepts. */
    RateOffer intersect (const RateOffer& a, const RateOffer& b)
    {
        // An offer without ranges means nothing is known, so it must not narrow the other one.
        // This also lets a new device, whose offer starts empty, take over its first node's offer.
        if (! a.known())
            return b;
        if (! b.known())
            return a;

        RateOffer both;

        // Overlaps are taken pair by pair: 8000 to 96000 against 44100 to 192000 gives 44100 to
        // 96000. Ranges that touch in one rate still count, as both ends are inclusive.
        for (const auto& x : a.ranges)
            for (const auto& y : b.ranges)
                if (std::max (x.first, y.first) <= std::min (x.second, y.second))
                    both.ranges.emplace_back (std::max (x.first, y.first), std::min (x.second, y.second));

        return both;
    }

    std::optional<VolumeTarget> routeFor (const GraphNode& node, const GraphDevice* card)
    {
        const auto profileDevice = property (node.properties, "card.profile.device");

        if (card == nullptr || profileDevice.empty())
            return std::nullopt;

        const auto wanted = std::atoi (profileDevice.c_str());

        // The device number alone is not enough: the direction must match too, so that a sink gets
        // an output route. The route is copied into the target, which stays valid after the graph
        // changes.
        for (const auto& route : card->routes)
            if (route.device == wanted && route.output == node.sink)
                return VolumeTarget { true, card->globalId, route };

        return std::nullopt;
    }
} // namespace

std::vector<AudioDevice> describeDevices (const Graph& graph)
{
    std::vector<const GraphNode*> nodes;

    // A node is described once PipeWire has told its properties, which may come after its params.
    for (const auto& entry : graph.nodes)
        if (! entry.second.properties.empty())
            nodes.push_back (&entry.second);

    // The map is ordered by global id, which PipeWire may give out again; the serial gives the
    // order of creation. This order also decides which node of a group names the device.
    std::sort (nodes.begin(), nodes.end(), [] (const auto* a, const auto* b) { return a->serial < b->serial; });

    std::vector<AudioDevice> devices;
    // Holds indices rather than pointers, because devices may reallocate as it grows.
    std::map<std::string, std::size_t> byGroup;

    for (const auto* node : nodes)
    {
        const auto* card = cardOf (graph, *node);
        // One arm of the conditional is a temporary, so the result is a copy of the card's
        // properties, kept alive by the reference until the end of this pass.
        const auto& cardProperties = card != nullptr ? card->properties : Properties();
        const auto group = groupOf (*node, card);
        // A node without a group skips the lookup, so it cannot join another device, and it is not
        // entered in the map below either.
        const auto existing = group.empty() ? byGroup.end() : byGroup.find (group);
        AudioDevice* device;

        if (existing != byGroup.end())
        {
            device = &devices[existing->second];
        }
        else
        {
            devices.emplace_back();
            device = &devices.back();

            if (! group.empty())
                byGroup[group] = devices.size() - 1;

            // The card's name comes first, so the uid equals the one describeCards gives the same
            // card. Only a node without such a name falls back to its group and then to its own
            // name.
            device->uid = firstOf ({ property (cardProperties, "device.name"), property (node->properties, "node.group"),
                                     property (node->properties, "node.name") });
            device->name = firstOf ({ property (node->properties, "device.product.name"), property (cardProperties, "device.product.name"),
                                      property (node->properties, "node.nick"), property (node->properties, "node.description") });
            device->manufacturer = firstOf ({ property (node->properties, "device.vendor.name"), property (cardProperties, "device.vendor.name") });
            // PipeWire's ALSA monitor gives each card two places: device.bus-path, udev's ID_PATH of the
            // card (the controller's PCI address and the USB interface, "pci-0000:00:14.0-usb-0:2:1.0"),
            // and device.sysfs.path, its devpath ("/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/sound/card1").
            // The second lies below the devpath of the USB device that udev gives the HID side, so it
            // is the one taken; a node of no card may carry one of its own.
            device->devicePath = firstOf ({ property (cardProperties, "device.sysfs.path"), property (node->properties, "device.sysfs.path") });
            device->rate = graph.forceRate > 0 ? graph.forceRate : graph.clockRate;
        }

        if (const auto channels = channelsOf (*node); channels > 0)
            (node->sink ? device->outputChannels : device->inputChannels).push_back (channels);

        device->offeredRates = intersect (device->offeredRates, offerOf (*node));

        // A forced rate wins over what the nodes negotiated. With clockRate 48000, forceRate 0 and
        // a node at 44100 the device shows 44100; with forceRate 96000 it shows 96000. Without a
        // forced rate, the last node with a format decides.
        if (graph.forceRate <= 0 && node->formatRate > 0)
            device->rate = node->formatRate;

        // The first sink in serial order settles the volume for the whole device; once the target
        // is set, later sinks leave it alone.
        if (node->sink && ! device->volumeTarget)
        {
            const auto route = routeFor (*node, card);
            // A route may carry only a mute, or no volume at all. The volume shown then comes from
            // the node, while the target is still the route.
            const bool routeVolume = route && route->routeParams.volume && ! route->routeParams.volume->channelVolumes.empty();
            device->outputVolume = routeVolume ? route->routeParams.volume : node->volume;
            device->volumeTarget = route ? *route : VolumeTarget { false, node->globalId, {} };
        }
    }

    return devices;
}
std::vector<AudioCard> describeCards (const Graph& graph)
{
    std::vector<AudioCard> cards;

    for (const auto& [id, device] : graph.devices)
    {
        const auto& p = device.properties;

        if (device.profiles.empty() || property (p, "device.name").empty())
            continue;

        // The values are matched to the fields of AudioCard by position, so this order must follow
        // its declaration.
        cards.push_back ({ id, property (p, "device.name"),
                           firstOf ({ property (p, "device.product.name"), property (p, "device.description"), property (p, "device.nick") }),
                           property (p, "device.vendor.name"), property (p, "device.sysfs.path"), device.profiles, device.activeProfile });
    }

    std::sort (cards.begin(), cards.end(), [&] (const auto& a, const auto& b)
               { return graph.devices.at (a.globalId).serial < graph.devices.at (b.globalId).serial; });
    return cards;
}
} // namespace linuxhost
