#include "interface/InterfacePresence.h"

#include <juce_core/juce_core.h>

#include <algorithm>

#include "identity/OstrelIdentity.h"

namespace
{
bool sameNode (const platform::HidNode& a, const platform::HidNode& b)
{
    return a.id == b.id;
}

/** The HID node is the interface's: the product name is compared in any case (the ids were matched
    by the watch). */
bool isInterface (const platform::HidNode& node)
{
    return juce::String::fromUTF8 (node.product.c_str()).equalsIgnoreCase (ostrelProductName);
}
} // namespace

InterfacePresence::InterfacePresence (platform::Platform& systemToWatch, Callbacks callbacks)
    : system (systemToWatch),
      tell (std::move (callbacks)),
      search (system.audio(), [this] (InterfaceAudioDevices found) { audioFound (found); })
{
    system.audio().setDevicesListener ([this] { hostDevicesChanged(); });

    hidWatch = system.hid().watch (ostrelVendorId, ostrelProductId,
                                   [this] (const platform::HidNode& node) { hidArrived (node); },
                                   [this] (const platform::HidNode& node) { hidLeft (node); });
}

InterfacePresence::~InterfacePresence()
{
    hidWatch.reset();
    system.audio().setDevicesListener (nullptr);
}

void InterfacePresence::audioFound (InterfaceAudioDevices found)
{
    devices = found;
    reviewProfileOffer();
    tell.arrived (devices, *inUse);
}

void InterfacePresence::reviewProfileOffer()
{
    // Only while the interface waits for its audio devices: a card that makes them needs no other profile.
    auto now = inUse && ! devices.complete() ? findCardProfileOffer (system.audio(), inUse->devicePath) : std::nullopt;

    if (now == offered)
        return;

    offered = std::move (now);

    if (tell.profileOffer)
        tell.profileOffer (offered);
}

/** The host's device list changed. An interface that is there but whose audio devices were never
    found (the audio service started after the panel, a card profile switched on, a restart that
    outlasted the search) is looked for again. */
void InterfacePresence::hostDevicesChanged()
{
    if (inUse && devices.complete() && audioSwitchedOff())
    {
        // The HID node stays in use: its audio is looked for again at every change, as at a plug.
        search.forget();
        devices = {};
        tell.left();
    }

    if (inUse && ! search.isTrying() && ! devices.complete())
        search.start (inUse->devicePath);

    reviewProfileOffer();
}

/** The interface's audio device is gone while its card is still there, on a profile that makes no
    sink and source together: the user switched it off. (A device that goes with its card, as when the
    audio service restarts, is only away for a while and keeps its id.) */
bool InterfacePresence::audioSwitchedOff() const
{
    const auto list = system.audio().devices();
    const bool present = std::any_of (list.begin(), list.end(), [this] (const auto& d) { return d.id == devices.output; });
    return ! present && findCardProfileOffer (system.audio(), inUse->devicePath).has_value();
}

void InterfacePresence::hidArrived (const platform::HidNode& node)
{
    if (! isInterface (node))
        return;

    // Another interface while one is in use waits for that one to leave.
    if (inUse)
    {
        if (! sameNode (*inUse, node)
            && std::none_of (waiting.begin(), waiting.end(), [&] (const auto& other) { return sameNode (other, node); }))
            waiting.push_back (node);
        return;
    }

    inUse = node;
    search.start (node.devicePath);

    if (! devices.complete())
        reviewProfileOffer();
}

void InterfacePresence::hidLeft (const platform::HidNode& node)
{
    waiting.erase (std::remove_if (waiting.begin(), waiting.end(), [&] (const auto& other) { return sameNode (other, node); }),
                   waiting.end());

    if (! inUse || ! sameNode (*inUse, node))
        return;

    inUse.reset();
    search.forget();
    devices = {};
    reviewProfileOffer();
    tell.left();

    // Taken as if it had just been plugged in: its arrival, then the restore.
    if (! waiting.empty())
    {
        const auto next = waiting.front();
        waiting.erase (waiting.begin());
        hidArrived (next);
    }
}
