#include "host/DevicePresence.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <memory>

#include "host/AudioDeviceSearch.h"
#include "host/InterfaceAudio.h"
#include "platform/Platform.h"
#include "platform/RunLoop.h"

namespace
{
/** The power connection, used to acknowledge sleep; 0 when the system offers no power messages. */
int root_port = 0;
std::unique_ptr<platform::HidManager> panelHidManager;

/** What presence knows between notices. The panel talks to one interface at a time, reading and
    writing alike (ghidInterface); others that are plugged in wait here, in the order they came, and
    the first of them is taken when the one in use leaves. */
struct Presence
{
    std::vector<platform::HidDeviceRef> waitingInterfaces;
    /** An interface is there (its HID device is in use, or its USB device came without one) and has
        not been told as removed. */
    bool interfacePresent = false;
    std::unique_ptr<AudioDeviceSearch> search;
};

Presence& presence()
{
    static Presence state;
    return state;
}

AudioDeviceSearch& searchFor (DeviceIdentity& identity)
{
    auto& search = presence().search;
    if (search == nullptr)
        search = std::make_unique<AudioDeviceSearch> (identity);
    return *search;
}

void interfaceCame (DeviceIdentity& identity)
{
    presence().interfacePresent = true;
    searchFor (identity).start();
}

void interfaceLeft (DeviceIdentity& identity)
{
    auto& state = presence();
    state.interfacePresent = false;
    if (state.search != nullptr)
        state.search->stop();

    identity.raise (DeviceRemoved);
    gInAudioObjectID = 0;
    gOutAudioObjectID = 0;
}

/** The host's device list changed. An interface that is there but whose audio devices were never
    found (the audio service started after the panel, a card profile switched on, a restart that
    outlasted the search) is looked for again. */
void hostDevicesChanged()
{
    auto& state = presence();
    if (state.search == nullptr || ! state.interfacePresent || state.search->isTrying())
        return;

    if (gInAudioObjectID.load() == 0 || gOutAudioObjectID.load() == 0)
        state.search->start();
}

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

    releaseDevicePresence();
    searchFor (identity);

    root_port = system.power().registerForSystemPower ([context] (platform::PowerMessage message, std::intptr_t argument)
                                                       { MySleepCallBack (context, message, argument); });

    system.audio().setChangeListener ([context] (platform::AudioDeviceId device, platform::AudioChange change)
                                      {
                                          if (change == platform::AudioChange::deviceList)
                                              hostDevicesChanged();
                                          else
                                              interfaceAudio::changed (*context, device, change);
                                      });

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
    presence() = {};
    ghidInterface = nullptr;
}

void Handle_DeviceMatchingCallback (DeviceIdentity* identity, int, const platform::HidDeviceRef& device)
{
    if (identity == nullptr || device == nullptr || ! isInterface (*identity, *device))
        return;

    // Another interface while one is in use waits for that one to leave.
    if (ghidInterface != nullptr && ! ghidInterface->sameDevice (*device))
    {
        auto& waiting = presence().waitingInterfaces;
        if (std::none_of (waiting.begin(), waiting.end(), [&] (const auto& other) { return other->sameDevice (*device); }))
            waiting.push_back (device);
        return;
    }

    // The HID device of an interface whose USB device was told first is the same interface: it arrives
    // once. Its arrival is under way (the search raises it) or has been told without a HID device.
    const bool cameByUsb = presence().interfacePresent && ghidInterface == nullptr;
    ghidInterface = device;

    if (cameByUsb && gInAudioObjectID.load() != 0 && gOutAudioObjectID.load() != 0)
        identity->raise (HidDeviceFound);
    else
        interfaceCame (*identity);
}

void Handle_DeviceRemovalCallback (DeviceIdentity* identity, int, const platform::HidDeviceRef& device)
{
    if (identity == nullptr || device == nullptr || ! isInterface (*identity, *device))
        return;

    auto& waiting = presence().waitingInterfaces;
    waiting.erase (std::remove_if (waiting.begin(), waiting.end(), [&] (const auto& other) { return other->sameDevice (*device); }),
                   waiting.end());

    if (ghidInterface != nullptr && ! ghidInterface->sameDevice (*device))
        return;

    interfaceLeft (*identity);
    ghidInterface = nullptr;

    // Taken as if it had just been plugged in: its arrival, then the restore.
    if (! waiting.empty())
    {
        const auto next = waiting.front();
        waiting.erase (waiting.begin());
        Handle_DeviceMatchingCallback (identity, 0, next);
    }
}

// The USB notices stand in for the HID ones only while no interface is in use over HID: the HID
// notices of the interface in use tell its arrival and removal, and a USB notice cannot say which of
// two interfaces it is about.
void USBPlugCallback (DeviceIdentity* identity, const std::vector<platform::UsbDeviceProperties>& devices)
{
    if (identity == nullptr || ghidInterface != nullptr)
        return;

    for (const auto& device : devices)
        if (isInterface (*identity, device))
            interfaceCame (*identity);
}

void USBRemoveCallback (DeviceIdentity* identity, const std::vector<platform::UsbDeviceProperties>& devices)
{
    if (identity == nullptr || ghidInterface != nullptr)
        return;

    for (const auto& device : devices)
        if (isInterface (*identity, device))
            interfaceLeft (*identity);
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
