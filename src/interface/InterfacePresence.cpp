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
    tell.arrived (devices, *inUse);
}

/** The host's device list changed. An interface that is there but whose audio devices were never
    found (the audio service started after the panel, a card profile switched on, a restart that
    outlasted the search) is looked for again. */
void InterfacePresence::hostDevicesChanged()
{
    if (inUse && ! search.isTrying() && ! devices.complete())
        search.start();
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
    search.start();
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
    tell.left();

    // Taken as if it had just been plugged in: its arrival, then the restore.
    if (! waiting.empty())
    {
        const auto next = waiting.front();
        waiting.erase (waiting.begin());
        hidArrived (next);
    }
}
