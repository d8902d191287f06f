#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/linux/PipeWireParams.h"

namespace linuxhost
{
using Properties = std::map<std::string, std::string>;

/** An audio sink or source node as PipeWire last described it. */
struct GraphNode
{
    std::uint32_t globalId = 0;
    std::uint64_t serial = 0;
    Properties properties;
    bool sink = false;
    std::optional<VolumeParams> volume;
    double formatRate = 0;
    RateOffer offeredRates;
};

/** A device (a sound card) with its active routes, its profiles and the active one. */
struct GraphDevice
{
    std::uint32_t globalId = 0;
    std::uint64_t serial = 0;
    Properties properties;
    std::vector<RouteParams> routes;
    std::vector<platform::AudioCardProfile> profiles;
    /** The index of the active profile; -1 until the card tells it. */
    std::int32_t activeProfile = -1;
};

/** What the audio service knows of PipeWire's graph; keys are PipeWire's global ids. */
struct Graph
{
    bool connected = false;
    std::map<std::uint32_t, GraphNode> nodes;
    std::map<std::uint32_t, GraphDevice> devices;
    double clockRate = 0;
    double forceRate = 0;
    /** Counts the force-rate updates seen, so a write can tell when PipeWire has answered it. */
    std::uint64_t forceRateUpdates = 0;
};

/** The text of a property, empty when absent. */
inline std::string property (const Properties& properties, const std::string& key)
{
    const auto it = properties.find (key);
    return it != properties.end() ? it->second : std::string();
}
} // namespace linuxhost
