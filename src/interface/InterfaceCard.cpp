/*
 * Decides whether to offer a switch to a card profile with both directions. It finds the
 * interface's card, gives up if the active profile is already duplex, then picks the best usable
 * one.
 */
#include "interface/InterfaceCard.h"

#include <algorithm>

#include "interface/InterfaceMatch.h"

namespace
{
/** The first card that is the interface's. */
const platform::AudioCardInfo* interfaceCard (const std::vector<platform::AudioCardInfo>& cards, const std::string& interfacePath)
{
    const InterfaceMatch interface (cards, interfacePath);
    const auto card = std::find_if (cards.begin(), cards.end(), [&] (const auto& c) { return interface.matches (c); });
    // The pointer leads into the caller's vector, which must outlive it.
    return card != cards.end() ? &*card : nullptr;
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

    // An active profile without input or output counts as off, and its name is left empty in the
    // offer.
    const bool makesSome = active != nullptr && (active->hasInput || active->hasOutput);
    return CardProfileOffer { card->id, makesSome ? shownName (*active) : std::string(), *best };
}
