#include <algorithm>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "device/DeviceState.h"
#include "host/DevicePresence.h"
#include "host/linux/LinuxTestSystem.h"
#include "identity/OstrelIdentity.h"

namespace
{
std::vector<TELV_CallbackEvent> told;

void record (void*, void*, TELV_CallbackEvent event)
{
    told.push_back (event);
}

long count (TELV_CallbackEvent event)
{
    return std::count (told.begin(), told.end(), event);
}

/** The panel's presence logic on the Linux backend: udev tells the interface's USB device before its
    HID node, and the interface's audio devices are already there when it does. */
class LinuxPresence : public testing::Test
{
protected:
    void SetUp() override
    {
        told.clear();
        identity.context = reinterpret_cast<MainComponent*> (&identity); // a marker, never used as a panel
        identity.vendorId = ostrelVendorId;
        identity.productId = ostrelProductId;
        std::strcpy (identity.hidProductName, ostrelProductName);
        std::strcpy (identity.audioDeviceName, ostrelProductName);
        std::strcpy (identity.audioManufacturer, ostrelManufacturer);
        identity.eventCallback = &record;
        platform::Platform::install (std::move (system.platform));
        registerDevicePresence (identity);
    }

    void TearDown() override
    {
        releaseDevicePresence();
        platform::Platform::release();
        gInAudioObjectID = 0;
        gOutAudioObjectID = 0;
    }

    LinuxTestSystem system;
    DeviceIdentity identity;
};

TEST_F (LinuxPresence, EachPlugIsOneArrivalWithTheHidDeviceKnownAndEachUnplugOneRemoval)
{
    for (int plug = 1; plug <= 3; ++plug)
    {
        SCOPED_TRACE (plug);
        system.devices.plugOstrel();
        ASSERT_TRUE (dispatchUntil ([&] { return count (DeviceArrived) == plug && ghidInterface != nullptr; }));
        dispatchFor (200); // the node's and the USB device's later events
        EXPECT_EQ (count (DeviceArrived), plug);

        system.devices.unplugOstrel();
        ASSERT_TRUE (dispatchUntil ([&] { return count (DeviceRemoved) == plug; }));
        dispatchFor (200);
        EXPECT_EQ (count (DeviceRemoved), plug);
        EXPECT_EQ (ghidInterface, nullptr);
    }
}
} // namespace
