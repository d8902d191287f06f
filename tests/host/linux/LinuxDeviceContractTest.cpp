#include "host/linux/LinuxTestSystem.h"
#include "host/linux/TestDescriptors.h"
#include "platform/PlatformContract.h"

namespace
{
/** The Linux backend's devices on faked udev devices and a mocked logind, the interface plugged in. */
class LinuxDeviceBackend : public contract::DeviceBackend
{
public:
    LinuxDeviceBackend() { system.devices.plugOstrel(); }

    std::unique_ptr<platform::HidManager> createHidManager() override { return system.platform->createHidManager(); }
    platform::UsbPresence& usbPresence() override { return system.platform->usbPresence(); }
    platform::Power& power() override { return system.platform->power(); }

    void plug() override { system.devices.plugOstrel(); }
    void unplug() override { system.devices.unplugOstrel(); }

    bool sleep() override
    {
        system.logind.prepareForSleep (true);
        return true;
    }

    bool wake() override
    {
        system.logind.prepareForSleep (false);
        return true;
    }

    bool addHidDevice (int vendorId, int productId, int usagePage, int usage) override
    {
        system.devices.addHidDevice (vendorId, productId, testdescriptors::collectionOf (usagePage, usage), "Other");
        return true;
    }

    std::vector<std::vector<std::uint8_t>> receivedOutputReports() override { return system.devices.receivedOutputReports(); }

private:
    LinuxTestSystem system;
};
} // namespace

OSTREL_DEVICE_CONTRACT (Linux, [] { return std::make_unique<LinuxDeviceBackend>(); });
