#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/linux/PipeWireGraph.h"

namespace linuxhost
{
/** Where a device's output volume and mute are written: the card's route, or the node's Props. */
struct VolumeTarget
{
    bool route = false;
    std::uint32_t globalId = 0; ///< the card for a route, else the node
    RouteParams routeParams;
};

/** One host audio device: the sink and source nodes of one sound card or of one node.group, or a
    node of neither. */
struct AudioDevice
{
    std::string uid, name, manufacturer;
    /** The sysfs path of the sound card (or of the node) the device is of; empty for a virtual one. */
    std::string devicePath;
    std::vector<std::uint32_t> inputChannels, outputChannels; ///< one entry per node
    double rate = 0;
    RateOffer offeredRates; ///< nothing known: every rate is taken
    std::optional<VolumeParams> outputVolume;
    std::optional<VolumeTarget> volumeTarget;
};

/** A sound card that has profiles. */
struct AudioCard
{
    std::uint32_t globalId = 0;
    /** As the uid of the audio device its nodes make. */
    std::string uid, name, manufacturer, devicePath;
    std::vector<platform::AudioCardProfile> profiles;
    std::int32_t activeProfile = -1;
};

/** The graph's audio nodes grouped into devices, in the order of the first node's serial. */
std::vector<AudioDevice> describeDevices (const Graph&);

/** The graph's cards with profiles, in the order of their serials. */
std::vector<AudioCard> describeCards (const Graph&);
} // namespace linuxhost
