#include "host/sim/SimulatedUsbPresence.h"

#include <algorithm>

#include "identity/OstrelIdentity.h"
#include "platform/RunLoop.h"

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
        return a.strings == b.strings && a.numbers == b.numbers;
    }
} // namespace

SimulatedUsbPresence::SimulatedUsbPresence()
    : present { usbDevice (0x1d6b, 0x0002, "Linux Foundation", "2.0 root hub") }
{
}

SimulatedUsbPresence::~SimulatedUsbPresence()
{
    const std::lock_guard<std::mutex> guard (lock);
    alive.reset(); // work already queued on the main loop finds this and does nothing
}

platform::UsbDeviceProperties SimulatedUsbPresence::ostrel()
{
    return usbDevice (ostrelVendorId, ostrelProductId, ostrelManufacturer, ostrelProductName);
}

void SimulatedUsbPresence::watch (platform::UsbDevicesCallback onArrived, platform::UsbDevicesCallback onRemoved)
{
    std::vector<platform::UsbDeviceProperties> now;

    {
        const std::lock_guard<std::mutex> guard (lock);
        // Deliveries already queued for the earlier watch find it gone.
        currentWatch = std::make_shared<Watch> (Watch { onArrived, onRemoved });
        now = present;
    }

    // A new watch has missed no removal.
    onRemoved ({});
    onArrived (now);
}

void SimulatedUsbPresence::deviceArrived (const platform::UsbDeviceProperties& device)
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        present.push_back (device);
    }

    tellWatch (device, true);
}

void SimulatedUsbPresence::deviceRemoved (const platform::UsbDeviceProperties& device)
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        present.erase (std::remove_if (present.begin(), present.end(), [&] (const auto& d) { return sameDevice (d, device); }),
                       present.end());
    }

    tellWatch (device, false);
}

void SimulatedUsbPresence::tellWatch (const platform::UsbDeviceProperties& device, bool arrived)
{
    std::weak_ptr<Watch> toTell;
    std::weak_ptr<bool> token;

    {
        const std::lock_guard<std::mutex> guard (lock);
        toTell = currentWatch;
        token = alive;
    }

    platform::RunLoop::main().perform ([toTell, device, arrived, token]
                                       {
                                           if (token.expired())
                                               return;

                                           if (const auto w = toTell.lock())
                                               (arrived ? w->onArrived : w->onRemoved) ({ device });
                                       });
}
} // namespace sim
