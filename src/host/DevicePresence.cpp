#include "host/DevicePresence.h"

#include <juce_core/juce_core.h>

#include <memory>

#include "host/AudioDeviceAccess.h"
#include "host/platform/Platform.h"
#include "host/platform/RunLoop.h"

namespace
{
/** The power connection, used to acknowledge sleep; 0 when the system offers no power messages. */
int root_port = 0;
std::unique_ptr<platform::HidManager> panelHidManager;

/** The HID device is the interface: its ids, and a product name equal to the expected one in any case. */
bool isInterface (const DeviceIdentity& identity, const platform::HidDevice& device)
{
    const auto vendorId = device.intProperty (platform::hidVendorIdKey);
    const auto productId = device.intProperty (platform::hidProductIdKey);
    const auto product = device.stringProperty (platform::hidProductKey);
    if (! vendorId || ! productId || ! product)
        return false;

    return *productId == identity.productId && *vendorId == identity.vendorId
        && juce::String::fromUTF8 (product->c_str()).equalsIgnoreCase (identity.hidProductName);
}

/** The USB device is the interface: its ids, and maker and product names exactly as expected. */
bool isInterface (const DeviceIdentity& identity, const platform::UsbDeviceProperties& device)
{
    const auto vendorName = device.string (platform::usbVendorNameKey);
    const auto productName = device.string (platform::usbProductNameKey);
    const auto productId = device.number (platform::usbProductIdKey);
    const auto vendorId = device.number (platform::usbVendorIdKey);
    if (! vendorName || ! productName || ! productId || ! vendorId)
        return false;

    return *productId == identity.productId && *vendorId == identity.vendorId
        && *vendorName == identity.audioManufacturer && *productName == identity.hidProductName;
}
void raise (DeviceIdentity* identity, TELV_CallbackEvent event)
{
    if (identity != nullptr)
        identity->raise (event);
}
} // namespace

void registerDevicePresence (DeviceIdentity& identity)
{
    auto& system = platform::Platform::get();
    auto* context = &identity;

    root_port = system.power().registerForSystemPower ([context] (platform::PowerMessage message, std::intptr_t argument)
                                                       { MySleepCallBack (context, message, argument); });

    panelHidManager = system.createHidManager();
    if (panelHidManager != nullptr)
    {
        panelHidManager->setMatching ({ { identity.vendorId, identity.productId, 0, 0 } });
        panelHidManager->setDeviceMatchingCallback ([context] (int result, platform::HidDeviceRef device)
                                                    { Handle_DeviceMatchingCallback (context, result, device); });
        panelHidManager->setDeviceRemovalCallback ([context] (int result, platform::HidDeviceRef device)
                                                   { Handle_DeviceRemovalCallback (context, result, device); });
        panelHidManager->schedule (platform::RunLoop::main());
        panelHidManager->open();
    }

    // Reports the devices already present before it returns, which can raise DeviceArrived at once.
    system.usbPresence().watch ([context] (const std::vector<platform::UsbDeviceProperties>& devices)
                                { USBPlugCallback (context, devices); },
                                [context] (const std::vector<platform::UsbDeviceProperties>& devices)
                                { USBRemoveCallback (context, devices); });
}

void releaseDevicePresence()
{
    panelHidManager.reset();
    root_port = 0;
}

void Handle_DeviceMatchingCallback (DeviceIdentity* identity, int, const platform::HidDeviceRef& device)
{
    if (identity == nullptr || device == nullptr || ! isInterface (*identity, *device))
        return;

    ghidInterface = device;
    findAudioDevice (*identity);
}

void Handle_DeviceRemovalCallback (DeviceIdentity* identity, int, const platform::HidDeviceRef& device)
{
    if (identity == nullptr || device == nullptr || ! isInterface (*identity, *device))
        return;

    identity->raise (DeviceRemoved);
    gInAudioObjectID = 0;
    gOutAudioObjectID = 0;
}

void USBPlugCallback (DeviceIdentity* identity, const std::vector<platform::UsbDeviceProperties>& devices)
{
    if (identity == nullptr)
        return;

    for (const auto& device : devices)
        if (isInterface (*identity, device))
            findAudioDevice (*identity);
}

void USBRemoveCallback (DeviceIdentity* identity, const std::vector<platform::UsbDeviceProperties>& devices)
{
    if (identity == nullptr)
        return;

    for (const auto& device : devices)
        if (isInterface (*identity, device))
            identity->raise (DeviceRemoved);
}

void MySleepCallBack (DeviceIdentity* identity, platform::PowerMessage message, std::intptr_t argument)
{
    auto& power = platform::Platform::get().power();

    switch (message)
    {
        case platform::PowerMessage::canSystemSleep:
            power.allowPowerChange (root_port, argument);
            break;
        case platform::PowerMessage::systemWillSleep:
            raise (identity, SystemWillSleep);
            power.allowPowerChange (root_port, argument);
            break;
        case platform::PowerMessage::systemWillPowerOn:
            raise (identity, SystemWillPowerOn);
            break;
        case platform::PowerMessage::systemHasPoweredOn:
            raise (identity, SystemHasPoweredOn);
            break;
        case platform::PowerMessage::systemWillNotSleep:
            break;
    }
}
