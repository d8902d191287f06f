/*
 * Keeps the list of simulated USB devices and tells one watch about changes to it. A new watch
 * gets the present devices at once, inside the call; later changes update the list immediately but
 * are told through the message loop.
 */
#include "host/sim/SimulatedUsbPresence.h"

#include <algorithm>

#include "identity/OstrelIdentity.h"

namespace sim
{
namespace
{
    platform::UsbDeviceProperties usbDevice (int vendorId, int productId, std::string vendorName, std::string productName)
    {
        platform::UsbDeviceProperties device;
        device.numbers[platform::usbVendorIdKey] = vendorId;
        device.numbers[platform::usbProductIdKey] = productId;
        device.strings[platform::usbVendorNameKey] = std::move (vendorName);
        device.strings[platform::usbProductNameKey] = std::move (productName);
        return device;
    }

    bool sameDevice (const platform::UsbDeviceProperties& a, const platform::UsbDeviceProperties& b)
    {
        // Devices carry no identity beyond their properties, so two with equal strings and numbers
        // count as the same one.
        return a.strings == b.strings && a.numbers == b.numbers;
    }
} // namespace

// The list starts with a root hub, so a watch's first arrival notice names a device even before
// others are added.
SimulatedUsbPresence::SimulatedUsbPresence()
    : present { usbDevice (0x1d6b, 0x0002, "Linux Foundation", "2.0 root hub") }
{
}

platform::UsbDeviceProperties SimulatedUsbPresence::ostrel()
{
    return usbDevice (ostrelVendorId, ostrelProductId, ostrelManufacturer, ostrelProductName);
}

void SimulatedUsbPresence::watch (platform::UsbDevicesCallback onArrived, platform::UsbDevicesCallback onRemoved)
{
    // Deliveries already queued for the earlier watch find it gone.
    currentWatch = std::make_shared<Watch> (Watch { onArrived, onRemoved });

    // A new watch has missed no removal.
    onRemoved ({});
    // Includes devices whose queued notice was meant for the earlier watch, so the new one hears
    // of each once.
    onArrived (present);
}

void SimulatedUsbPresence::deviceArrived (const platform::UsbDeviceProperties& device)
{
    present.push_back (device);
    tellWatch (device, true);
}

void SimulatedUsbPresence::deviceRemoved (const platform::UsbDeviceProperties& device)
{
    present.erase (std::remove_if (present.begin(), present.end(), [&] (const auto& d) { return sameDevice (d, device); }),
                   present.end());
    tellWatch (device, false);
}

void SimulatedUsbPresence::tellWatch (const platform::UsbDeviceProperties& device, bool arrived)
{
    // The notice is tied to the watch in place now, not to the one in place when it runs.
    post.post ([toTell = std::weak_ptr<Watch> (currentWatch), device, arrived]
               {
                   // The strong reference keeps the callbacks alive while one runs, even if it
                   // starts a new watch and so replaces this one.
                   if (const auto w = toTell.lock())
                       (arrived ? w->onArrived : w->onRemoved) ({ device });
               });
}
} // namespace sim
