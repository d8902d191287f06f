#include "interface/InterfaceCard.h"

#include <juce_core/juce_core.h>

#include <algorithm>

#include "identity/OstrelIdentity.h"
#include "interface/InterfaceAudio.h"

namespace
{
bool namedAsTheInterface (const platform::AudioCardInfo& card)
{
    return juce::String::fromUTF8 (card.name.c_str()).equalsIgnoreCase (ostrelProductName)
        && juce::String::fromUTF8 (card.manufacturer.c_str()).equalsIgnoreCase (ostrelManufacturer);
}

const platform::AudioCardInfo* interfaceCard (const std::vector<platform::AudioCardInfo>& cards, const std::string& interfacePath)
{
    const auto below = std::find_if (cards.begin(), cards.end(), [&] (const auto& card) { return liesBelow (card.devicePath, interfacePath); });

    if (below != cards.end())
        return &*below;

    const auto named = std::find_if (cards.begin(), cards.end(), [&] (const auto& card)
                                     { return namedAsTheInterface (card) && (interfacePath.empty() || card.devicePath.empty()); });
    return named != cards.end() ? &*named : nullptr;
}
} // namespace

std::string shownName (const platform::AudioCardProfile& profile)
{
    return profile.description.empty() ? profile.name : profile.description;
}

std::optional<CardProfileOffer> findCardProfileOffer (const platform::AudioService& host, const std::string& interfacePath)
{
    const auto cards = host.cards();
    const auto* card = interfaceCard (cards, interfacePath);

    if (card == nullptr)
        return std::nullopt;

    const auto* active = card->active();

    if (active != nullptr && active->duplex())
        return std::nullopt;

    const platform::AudioCardProfile* best = nullptr;

    for (const auto& profile : card->profiles)
        if (profile.duplex() && ! profile.unavailable && (best == nullptr || profile.priority > best->priority))
            best = &profile;

    if (best == nullptr)
        return std::nullopt;

    const bool makesSome = active != nullptr && (active->hasInput || active->hasOutput);
    return CardProfileOffer { card->id, makesSome ? shownName (*active) : std::string(), *best };
}
