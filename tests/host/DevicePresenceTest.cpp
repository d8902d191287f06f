/*
 * Tests how HID and USB notices about the interface, host audio changes and sleep are turned into
 * panel events and shared state. Some tests call the notice handlers directly to fix their order;
 * others call registerDevicePresence and let the simulated system send the notices, which takes a
 * pumped loop. Results are read from the globals ghidInterface, gInAudioObjectID and
 * gOutAudioObjectID and from the list of recorded events, which grows through a test, so later
 * checks include the earlier events.
 */
#include "host/DevicePresence.h"

#include "support/SimulatedSystemTest.h"
#include "platform/Platform.h"
#include "platform/RunLoop.h"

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
        // The two zeros leave the remaining criteria open: devices added below with 0xFFC0 and
        // 0x0C00 are still matched.
        manager->setMatching ({ { vendorId, productId, 0, 0 } });
        manager->setDeviceMatchingCallback ([&] (int, platform::HidDeviceRef device) { found.push_back (device); });
        manager->schedule (platform::RunLoop::main());
        manager->open();
        // Devices are reported through the run loop, so the list is filled only while it is
        // pumped. The manager is then unscheduled, as its callback refers to the local list.
        dispatchFor (50);
        manager->unschedule (platform::RunLoop::main());

        // The ids alone are not enough, since tests add several products under the same pair. The
        // comparison is exact, and a null handle is returned if no name fits, which callers assert
        // against.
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
        // Called by hand, together with TearDown at the end of the round, so that the second order
        // starts from fresh state. The framework also calls both around the body, so they have to
        // stand being repeated.
        SetUp();
        auto& system = installSimulation();
        const auto device = ostrelHidDevice();
        ASSERT_NE (device, nullptr);

        if (usbFirst)
        {
            USBPlugCallback (&identity(), { ostrelUsbProperties() });
            EXPECT_EQ (ghidInterface, nullptr) << "the USB notice alone knows no HID device";
            // With the arrival already told by USB, the HID notice adds HidDeviceFound instead of
            // a second DeviceArrived.
            Handle_DeviceMatchingCallback (&identity(), 0, device);
            EXPECT_EQ (events(), (std::vector<TELV_CallbackEvent> { DeviceArrived, HidDeviceFound })) << "one interface, one arrival";
        }
        else
        {
            Handle_DeviceMatchingCallback (&identity(), 0, device);
            // In this order the HID notice has already told the arrival and set the device, so the
            // USB notice must add no event.
            USBPlugCallback (&identity(), { ostrelUsbProperties() });
            EXPECT_EQ (events(), std::vector<TELV_CallbackEvent> { DeviceArrived }) << "the interface in use is told by HID";
        }

        EXPECT_EQ (ghidInterface, device);
        EXPECT_EQ (gInAudioObjectID.load(), system.audioService().ostrelDevice());
        EXPECT_EQ (gOutAudioObjectID.load(), system.audioService().ostrelDevice());
        TearDown();
    }
}

TEST_F (DevicePresenceTest, OneInterfaceIsUsedAtATimeAndASecondIsTakenWhenTheFirstLeaves)
{
    auto& system = installSimulation();
    // Same ids and same product name as the device already plugged in, so only the handle tells
    // the two apart.
    system.addHidDevice (ostrelVendorId, ostrelProductId, 0xFFC0, 0x0C00, "Ostrel");
    std::vector<platform::HidDeviceRef> both;
    {
        auto manager = platform::Platform::get().createHidManager();
        manager->setMatching ({ { ostrelVendorId, ostrelProductId, 0, 0 } });
        manager->setDeviceMatchingCallback ([&] (int, platform::HidDeviceRef device) { both.push_back (device); });
        manager->schedule (platform::RunLoop::main());
        manager->open();
        dispatchFor (50);
        manager->unschedule (platform::RunLoop::main());
    }
    ASSERT_EQ (both.size(), 2u);
    ASSERT_FALSE (both[0]->sameDevice (*both[1]));
    const auto first = both[0], second = both[1];

    Handle_DeviceMatchingCallback (&identity(), 0, first);
    Handle_DeviceMatchingCallback (&identity(), 0, second);
    USBPlugCallback (&identity(), { ostrelUsbProperties() });
    EXPECT_EQ (ghidInterface, first) << "the one in use stays in use";
    EXPECT_EQ (events(), std::vector<TELV_CallbackEvent> { DeviceArrived });

    // The other one leaving, by HID or USB, is nothing to the panel.
    Handle_DeviceRemovalCallback (&identity(), 0, second);
    // While a HID device is in use, a USB removal raises nothing. The same notice without one
    // raises DeviceRemoved, as the test of the USB path shows.
    USBRemoveCallback (&identity(), { ostrelUsbProperties() });
    EXPECT_EQ (ghidInterface, first);
    EXPECT_EQ (events(), std::vector<TELV_CallbackEvent> { DeviceArrived });

    // The one in use leaving while another is there: the other arrives as on a plug.
    Handle_DeviceMatchingCallback (&identity(), 0, second);
    // One removal gives two events here: DeviceRemoved for the first, then DeviceArrived for the
    // second, which was announced again just before because its own removal had been told.
    Handle_DeviceRemovalCallback (&identity(), 0, first);
    EXPECT_EQ (events(), (std::vector<TELV_CallbackEvent> { DeviceArrived, DeviceRemoved, DeviceArrived }));
    EXPECT_EQ (ghidInterface, second);
    EXPECT_EQ (gOutAudioObjectID.load(), system.audioService().ostrelDevice());

    Handle_DeviceRemovalCallback (&identity(), 0, second);
    EXPECT_EQ (ghidInterface, nullptr);
    EXPECT_EQ (events().back(), DeviceRemoved);
    // The audio ids are cleared with the last HID device, although the simulated system itself was
    // not unplugged.
    EXPECT_EQ (gOutAudioObjectID.load(), 0u);
}

TEST_F (DevicePresenceTest, AudioDevicesThatComeAfterTheSearchGaveUpAreFoundOnTheHostsDeviceListChange)
{
    auto options = sim::SimulatedPlatformOptions {};
    options.pluggedAtStart = false;
    // Ten minutes, far longer than the test runs, so plugging in brings no audio devices by itself
    // and the search has to run out.
    options.audioDelayMs = 600000;
    auto& system = installSimulation (options);
    registerDevicePresence (identity());
    system.plug();
    // The search makes five tries a second apart, so the last falls at about 4 seconds and 5.5
    // seconds outlasts it.
    dispatchFor (5500);
    ASSERT_TRUE (events().empty()) << "the interface has no audio devices yet";

    // Another device in the list while the interface's are still missing: nothing to find.
    system.audioService().addDevice ("Speakers", "Other Audio", 0, 2);
    dispatchFor (200);
    EXPECT_TRUE (events().empty());

    system.audioService().addDevice (ostrelProductName, ostrelManufacturer, 2, 2);
    // No search is running any more, so this arrival can only come from the change of the device
    // list.
    ASSERT_TRUE (dispatchUntil ([] { return ! events().empty(); }, 2000));
    EXPECT_EQ (events(), std::vector<TELV_CallbackEvent> { DeviceArrived });
    EXPECT_NE (gOutAudioObjectID.load(), 0u);

    // Once found, list changes search no more.
    system.audioService().addDevice ("Headset", "Other Audio", 2, 2);
    dispatchFor (200);
    EXPECT_EQ (events().size(), 1u);
}

TEST_F (DevicePresenceTest, TheHidPathIgnoresTheCaseOfTheProductName)
{
    auto& system = installSimulation();
    // These share the ids of the real product and differ from it in name alone, so the name
    // decides which of them is taken.
    system.addHidDevice (ostrelVendorId, ostrelProductId, 0xFFC0, 0x0C00, "OSTREL");
    system.addHidDevice (ostrelVendorId, ostrelProductId, 0xFFC0, 0x0C00, "Ostrel Mk2");
    const auto upperCase = hidDevice (ostrelVendorId, ostrelProductId, "OSTREL");
    const auto otherProduct = hidDevice (ostrelVendorId, ostrelProductId, "Ostrel Mk2");
    ASSERT_NE (upperCase, nullptr);
    ASSERT_NE (otherProduct, nullptr);

    Handle_DeviceMatchingCallback (&identity(), 0, otherProduct);
    // The removal of a foreign product must be ignored as well, or the panel would hear of a
    // device leaving that never arrived.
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
        // Alters one property of an otherwise matching set, so a failing case points at that
        // property.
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
        // Removal is tried too, since it has its own comparison to pass. No HID device is in use,
        // so an accepted removal would raise DeviceRemoved.
        USBRemoveCallback (&identity(), { properties });
        EXPECT_TRUE (events().empty()) << c.what;
    }

    // The counter-check: with unaltered properties the same call does raise an event, so the
    // silence in the loop comes from the comparison.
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
    ASSERT_TRUE (dispatchUntil ([] { return ! events().empty(); }, 2000));
    // Keeps pumping after the first event, so that a second arrival from the USB notice would show
    // up in the list.
    dispatchFor (100);
    EXPECT_EQ (events(), std::vector<TELV_CallbackEvent> { DeviceArrived }) << "the HID notice came first and tells it";
    ASSERT_NE (ghidInterface, nullptr);
    EXPECT_EQ (gOutAudioObjectID.load(), system.audioService().ostrelDevice());

    system.unplug();
    // Three is the one arrival plus two removals. Unlike the arrival, the removal is told twice,
    // so a listener must cope with a repeated DeviceRemoved.
    ASSERT_TRUE (dispatchUntil ([] { return events().size() == 3; }, 2000));
    EXPECT_EQ (events()[1], DeviceRemoved);
    EXPECT_EQ (events()[2], DeviceRemoved) << "the HID and the USB removal each tell it";
    EXPECT_EQ (gInAudioObjectID.load(), 0u);
    EXPECT_EQ (gOutAudioObjectID.load(), 0u);
}

TEST_F (DevicePresenceTest, AnInterfacePresentAtRegistrationArrivesAtOnceAndAgainWithItsHidDevice)
{
    installSimulation();
    registerDevicePresence (identity());

    // Checked without pumping the loop: USB devices already present are handled inside
    // registerDevicePresence, while the HID device is reported only once the loop runs.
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
    // Stands for a missing panel. The events are still raised, each with a null context, and the
    // acknowledgements must not depend on it.
    identity().context = nullptr;
    registerDevicePresence (identity());

    system.sleep();
    // Waits for both acknowledgements, the one for the sleep query and the one for the sleep
    // itself, before waking the system.
    ASSERT_TRUE (dispatchUntil ([&] { return system.simulatedPower().acknowledgements().size() == 2; }, 2000));
    system.wake();
    ASSERT_TRUE (dispatchUntil ([] { return events().size() == 3; }, 2000));

    EXPECT_EQ (events(), (std::vector<TELV_CallbackEvent> { SystemWillSleep, SystemWillPowerOn, SystemHasPoweredOn }));
    EXPECT_EQ (eventContexts(), (std::vector<void*> (3, nullptr)));
    EXPECT_EQ (system.simulatedPower().acknowledgements().size(), 2u) << "only the sleep query and the sleep are acknowledged";
}
} // namespace
