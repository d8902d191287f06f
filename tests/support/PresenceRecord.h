#pragma once

#include <string>
#include <vector>

#include "interface/InterfacePresence.h"

/** What an InterfacePresence told, in order, as short words: "arrived <node id>", "left", "offer
    <profile name>", "no offer"; and the audio devices of the last arrival. */
struct PresenceRecord
{
    std::vector<std::string> told;
    InterfaceAudioDevices devices;

    InterfacePresence::Callbacks callbacks()
    {
        return {
            [this] (InterfaceAudioDevices found, const platform::HidNode& node)
            {
                devices = found;
                told.push_back ("arrived " + node.id);
            },
            [this]
            {
                devices = {};
                told.push_back ("left");
            },
            [this] (std::optional<CardProfileOffer> offer) { told.push_back (offer ? "offer " + offer->offered.name : "no offer"); },
        };
    }

    long count (const std::string& prefix) const
    {
        long n = 0;
        for (const auto& word : told)
            n += word.rfind (prefix, 0) == 0 ? 1 : 0;
        return n;
    }
};
