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

/** The USB device is the interface: its ids, and maker and product names exactly as expected. */
bool isInterface (const platform::UsbDeviceProperties& device)
{
    const auto vendorName = device.string (platform::usbVendorNameKey);
    const auto productName = device.string (platform::usbProductNameKey);
    const auto productId = device.number (platform::usbProductIdKey);
    const auto vendorId = device.number (platform::usbVendorIdKey);
    if (! vendorName || ! productName || ! productId || ! vendorId)
        return false;

    return *productId == ostrelProductId && *vendorId == ostrelVendorId
        && *vendorName == ostrelManufacturer && *productName == ostrelProductName;
}

bool anyInterface (const std::vector<platform::UsbDeviceProperties>& devices)
{
    return std::any_of (devices.begin(), devices.end(), [] (const auto& device) { return isInterface (device); });
}
} // namespace

InterfacePresence::InterfacePresence (platform::Platform& systemToWatch, Callbacks callbacks)
    : system (systemToWatch),
      tell (std::move (callbacks)),
      search (system.audio(), [this] (InterfaceAudioDevices found) { audioFound (found); })
{
    system.audio().setChangeListener ([this] (platform::AudioDeviceId device, platform::AudioChange change)
                                      { hostChanged (device, change); });

    hidWatch = system.hid().watch (ostrelVendorId, ostrelProductId,
                                   [this] (const platform::HidNode& node) { hidArrived (node); },
                                   [this] (const platform::HidNode& node) { hidLeft (node); });

    // Tells the devices already present before it returns, which can tell an arrival at once.
    system.usbPresence().watch ([this] (const auto& usbDevices) { usbArrived (usbDevices); },
                                [this] (const auto& usbDevices) { usbLeft (usbDevices); });
}

InterfacePresence::~InterfacePresence()
{
    hidWatch.reset();
    system.usbPresence().watch ([] (const auto&) {}, [] (const auto&) {});
    system.audio().setChangeListener (nullptr);
}

void InterfacePresence::interfaceCame()
{
    present = true;
    search.start();
}

void InterfacePresence::audioFound (InterfaceAudioDevices found)
{
    devices = found;
    tell.arrived (devices, inUse);
}

void InterfacePresence::interfaceLeft()
{
    present = false;
    search.forget();
    devices = {};
    tell.left();
}

/** The host's device list changed. An interface that is there but whose audio devices were never
    found (the audio service started after the panel, a card profile switched on, a restart that
    outlasted the search) is looked for again. */
void InterfacePresence::hostChanged (platform::AudioDeviceId device, platform::AudioChange change)
{
    if (change != platform::AudioChange::deviceList)
    {
        if (devices.contains (device))
            tell.audioChanged (device, change);
        return;
    }

    if (present && ! search.isTrying() && ! devices.complete())
        search.start();
}

void InterfacePresence::hidArrived (const platform::HidNode& node)
{
    if (! isInterface (node))
        return;

    // Another interface while one is in use waits for that one to leave.
    if (inUse && ! sameNode (*inUse, node))
    {
        if (std::none_of (waiting.begin(), waiting.end(), [&] (const auto& other) { return sameNode (other, node); }))
            waiting.push_back (node);
        return;
    }

    // The HID node of an interface whose USB device was told first is the same interface: it arrives
    // once. Its arrival is under way (the search tells it) or has been told without a HID node.
    const bool cameByUsb = present && ! inUse;
    inUse = node;

    if (cameByUsb && devices.complete())
        tell.hidNodeFound (node);
    else
        interfaceCame();
}

void InterfacePresence::hidLeft (const platform::HidNode& node)
{
    waiting.erase (std::remove_if (waiting.begin(), waiting.end(), [&] (const auto& other) { return sameNode (other, node); }),
                   waiting.end());

    if (! inUse || ! sameNode (*inUse, node))
        return;

    inUse.reset();
    interfaceLeft();

    // Taken as if it had just been plugged in: its arrival, then the restore.
    if (! waiting.empty())
    {
        const auto next = waiting.front();
        waiting.erase (waiting.begin());
        hidArrived (next);
    }
}

// The USB notices stand in for the HID ones only while no interface is in use over HID: the HID
// notices of the interface in use tell its arrival and removal, and a USB notice cannot say which of
// two interfaces it is about. An interface that has left is not told as leaving again when its USB
// device goes after its HID node.
void InterfacePresence::usbArrived (const std::vector<platform::UsbDeviceProperties>& usbDevices)
{
    if (! inUse && anyInterface (usbDevices))
        interfaceCame();
}

void InterfacePresence::usbLeft (const std::vector<platform::UsbDeviceProperties>& usbDevices)
{
    if (present && ! inUse && anyInterface (usbDevices))
        interfaceLeft();
}
