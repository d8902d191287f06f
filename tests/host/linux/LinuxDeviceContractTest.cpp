#include "host/linux/LinuxTestSystem.h"
#include "platform/PlatformContract.h"

namespace
{
/** The Linux backend's devices on faked udev devices and a mocked logind, the interface plugged in. */
class LinuxDeviceBackend : public contract::DeviceBackend
{
public:
    LinuxDeviceBackend() { system.devices.plugOstrel(); }

    platform::HidDevices& hid() override { return system.platform->hid(); }
    platform::Power& power() override { return system.platform->power(); }

    void plug() override { system.devices.plugOstrel(); }
    void unplug() override { system.devices.unplugOstrel(); }

    bool sleepAndWake() override
    {
        // The backend listens from its bus thread: a signal sent before it does would reach no one.
        if (! dispatchUntil ([this] { return system.logind.sleepListeners() > 0; }))
            return false;

        system.logind.prepareForSleep (true);
        system.logind.prepareForSleep (false);
        return true;
    }

    bool addHidDevice (int vendorId, int productId) override
    {
        system.devices.addHidDevice (vendorId, productId, "Other");
        return true;
    }

    std::vector<std::vector<std::uint8_t>> receivedOutputReports() override { return system.devices.receivedOutputReports(); }

private:
    LinuxTestSystem system;
};
} // namespace

OSTREL_DEVICE_CONTRACT (Linux, [] { return std::make_unique<LinuxDeviceBackend>(); });
