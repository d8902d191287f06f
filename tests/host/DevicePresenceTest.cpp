#include "host/DevicePresence.h"

#include "support/SimulatedSystemTest.h"
#include "host/platform/Platform.h"
#include "host/platform/RunLoop.h"

namespace
{
class DevicePresenceTest : public SimulatedSystemTest
{
protected:
    /** A handle of a HID device as a manager on the main loop reports it. */
    platform::HidDeviceRef hidDevice (int vendorId, int productId, const std::string& product)
    {
        auto manager = platform::Platform::get().createHidManager();
        std::vector<platform::HidDeviceRef> found;
        manager->setMatching ({ { vendorId, productId, 0, 0 } });
        manager->setDeviceMatchingCallback ([&] (int, platform::HidDeviceRef device) { found.push_back (device); });
        manager->schedule (platform::RunLoop::main());
        manager->open();
        dispatchFor (50);
        manager->unschedule (platform::RunLoop::main());

        for (auto& device : found)
            if (device->stringProperty (platform::hidProductKey) == product)
                return device;
        return nullptr;
    }

    platform::HidDeviceRef ostrelHidDevice() { return hidDevice (ostrelVendorId, ostrelProductId, ostrelProductName); }
};

TEST_F (DevicePresenceTest, BothArrivalOrdersEndInTheSameState)
{
    for (const bool usbFirst : { true, false })
    {
        SCOPED_TRACE (usbFirst ? "USB notice first" : "HID notice first");
        SetUp();
        auto& system = installSimulation();
        const auto device = ostrelHidDevice();
        ASSERT_NE (device, nullptr);

        if (usbFirst)
        {
            USBPlugCallback (&identity(), { ostrelUsbProperties() });
            EXPECT_EQ (ghidInterface, nullptr) << "the USB notice alone knows no HID device";
            Handle_DeviceMatchingCallback (&identity(), 0, device);
        }
        else
        {
            Handle_DeviceMatchingCallback (&identity(), 0, device);
            USBPlugCallback (&identity(), { ostrelUsbProperties() });
        }

        EXPECT_EQ (events(), (std::vector<TELV_CallbackEvent> { DeviceArrived, DeviceArrived }));
        EXPECT_EQ (ghidInterface, device);
        EXPECT_EQ (gInAudioObjectID.load(), system.audioService().ostrelDevice());
        EXPECT_EQ (gOutAudioObjectID.load(), system.audioService().ostrelDevice());
        TearDown();
    }
}

TEST_F (DevicePresenceTest, TheHidPathIgnoresTheCaseOfTheProductName)
{
    auto& system = installSimulation();
    system.addHidDevice (ostrelVendorId, ostrelProductId, 0xFFC0, 0x0C00, "OSTREL");
    system.addHidDevice (ostrelVendorId, ostrelProductId, 0xFFC0, 0x0C00, "Ostrel Mk2");
    const auto upperCase = hidDevice (ostrelVendorId, ostrelProductId, "OSTREL");
    const auto otherProduct = hidDevice (ostrelVendorId, ostrelProductId, "Ostrel Mk2");
    ASSERT_NE (upperCase, nullptr);
    ASSERT_NE (otherProduct, nullptr);

    Handle_DeviceMatchingCallback (&identity(), 0, otherProduct);
    Handle_DeviceRemovalCallback (&identity(), 0, otherProduct);
    EXPECT_EQ (ghidInterface, nullptr);
    EXPECT_TRUE (events().empty());

    Handle_DeviceMatchingCallback (&identity(), 0, upperCase);
    EXPECT_EQ (ghidInterface, upperCase);
    Handle_DeviceRemovalCallback (&identity(), 0, upperCase);
    EXPECT_EQ (events(), (std::vector<TELV_CallbackEvent> { DeviceArrived, DeviceRemoved }));
    EXPECT_EQ (gInAudioObjectID.load(), 0u);
    EXPECT_EQ (gOutAudioObjectID.load(), 0u);
}

TEST_F (DevicePresenceTest, TheUsbPathComparesNamesAndIdsExactly)
{
    installSimulation();
    struct Case
    {
        const char* what;
        std::function<void (platform::UsbDeviceProperties&)> change;
    };
    const std::vector<Case> cases {
        { "maker name in other case", [] (auto& p) { p.strings[platform::usbVendorNameKey] = "TELV AUDIO GMBH"; } },
        { "product name in other case", [] (auto& p) { p.strings[platform::usbProductNameKey] = "ostrel"; } },
        { "other product id", [] (auto& p) { p.numbers[platform::usbProductIdKey] = ostrelProductId + 1; } },
        { "no vendor id", [] (auto& p) { p.numbers.erase (platform::usbVendorIdKey); } },
    };

    for (const auto& c : cases)
    {
        auto properties = ostrelUsbProperties();
        c.change (properties);
        USBPlugCallback (&identity(), { properties });
        USBRemoveCallback (&identity(), { properties });
        EXPECT_TRUE (events().empty()) << c.what;
    }

    USBRemoveCallback (&identity(), { ostrelUsbProperties() });
    EXPECT_EQ (events(), std::vector<TELV_CallbackEvent> { DeviceRemoved });
}

TEST_F (DevicePresenceTest, PlugAndUnplugRaiseTheEventsAndClearTheAudioIds)
{
    auto options = sim::SimulatedPlatformOptions {};
    options.pluggedAtStart = false;
    auto& system = installSimulation (options);
    registerDevicePresence (identity());
    dispatchFor (50);
    EXPECT_TRUE (events().empty());

    system.plug();
    ASSERT_TRUE (dispatchUntil ([] { return events().size() == 2; }, 2000));
    EXPECT_EQ (events(), (std::vector<TELV_CallbackEvent> { DeviceArrived, DeviceArrived }));
    ASSERT_NE (ghidInterface, nullptr);
    EXPECT_EQ (gOutAudioObjectID.load(), system.audioService().ostrelDevice());

    system.unplug();
    ASSERT_TRUE (dispatchUntil ([] { return events().size() == 4; }, 2000));
    EXPECT_EQ (events()[2], DeviceRemoved);
    EXPECT_EQ (events()[3], DeviceRemoved) << "the HID and the USB removal each tell it";
    EXPECT_EQ (gInAudioObjectID.load(), 0u);
    EXPECT_EQ (gOutAudioObjectID.load(), 0u);
}

TEST_F (DevicePresenceTest, AnInterfacePresentAtRegistrationArrivesAtOnceAndAgainWithItsHidDevice)
{
    installSimulation();
    registerDevicePresence (identity());

    EXPECT_EQ (events(), std::vector<TELV_CallbackEvent> { DeviceArrived }) << "from the USB devices already present";
    EXPECT_EQ (ghidInterface, nullptr);

    ASSERT_TRUE (dispatchUntil ([] { return events().size() == 2; }, 2000));
    EXPECT_NE (ghidInterface, nullptr);
}

TEST_F (DevicePresenceTest, SleepIsAcknowledgedEvenWithoutAPanel)
{
    auto options = sim::SimulatedPlatformOptions {};
    options.pluggedAtStart = false;
    auto& system = installSimulation (options);
    identity().context = nullptr;
    registerDevicePresence (identity());

    system.sleep();
    ASSERT_TRUE (dispatchUntil ([&] { return system.simulatedPower().acknowledgements().size() == 2; }, 2000));
    system.wake();
    ASSERT_TRUE (dispatchUntil ([] { return events().size() == 3; }, 2000));

    EXPECT_EQ (events(), (std::vector<TELV_CallbackEvent> { SystemWillSleep, SystemWillPowerOn, SystemHasPoweredOn }));
    EXPECT_EQ (eventContexts(), (std::vector<void*> (3, nullptr)));
    EXPECT_EQ (system.simulatedPower().acknowledgements().size(), 2u) << "only the sleep query and the sleep are acknowledged";
}
} // namespace
