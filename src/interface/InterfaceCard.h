#pragma once

#include <optional>
#include <string>

#include "platform/AudioService.h"

/** The interface's sound card while none of its profiles with both directions is active (its profile
    "Off", or one of playback only), with the profile of both that a switch would take. */
struct CardProfileOffer
{
    platform::AudioDeviceId card = 0;
    /** The active profile's description (its name where it has none); empty while that profile makes
        no devices at all (the card is off) or the card tells none. */
    std::string active;
    platform::AudioCardProfile offered;

    bool operator== (const CardProfileOffer& o) const
    {
        return card == o.card && active == o.active && offered == o.offered;
    }
};

/** Finds the interface's card (InterfaceMatch, as its devices are found) and says whether a profile
    should be offered: the usable profile of both
    directions that the card ranks highest. Nothing while one of both is active or none can be. */
std::optional<CardProfileOffer> findCardProfileOffer (const platform::AudioService&, const std::string& interfacePath);

/** What a user's sound settings call the profile: its description, else its name. */
std::string shownName (const platform::AudioCardProfile&);
