#include <algorithm>

#include <gtest/gtest.h>

#include "device/ControlReport.h"
#include "identity/OstrelIdentity.h"
#include "host/linux/HidAccessWarning.h"
#include "host/linux/LinuxTestSystem.h"
#include "host/linux/TestDescriptors.h"

namespace
{
using namespace platform;

/** A manager on the main loop matching the interface by its ids, recording what it reports. */
struct Watched
{
    std::unique_ptr<HidManager> manager;
    std::vector<HidDeviceRef> matched, removed;

    explicit Watched (Platform& platform)
        : manager (platform.createHidManager())
    {
        manager->setMatching ({ { ostrelVendorId, ostrelProductId, 0, 0 } });
        manager->setDeviceMatchingCallback ([this] (int, HidDeviceRef device) { matched.push_back (device); });
        manager->setDeviceRemovalCallback ([this] (int, HidDeviceRef device) { removed.push_back (device); });
        manager->schedule (RunLoop::main());
        manager->open();
    }
};

TEST (LinuxHid, RemovalIsReportedOnceWhetherUdevOrTheNodeTellsFirst)
{
    const auto request = ControlReport::statusRequest();
    struct Case
    {
        const char* name;
        UmockdevSystem::Unplug unplug;
    };
    const Case cases[] {
        { "udev's events, the node still there", { true, false } },
        { "the node hangs up, no udev event", { false, true } },
        { "both", { true, true } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LinuxTestSystem system;
        system.devices.plugOstrel();
        Watched watched (*system.platform);
        ASSERT_TRUE (dispatchUntil ([&] { return watched.matched.size() == 1; }));

        // Read by the main loop, as the reader's loop reads its own handle.
        auto device = watched.matched[0];
        std::uint8_t buffer[64];
        int reports = 0;
        ASSERT_EQ (device->open(), hidSuccess);
        device->setInputReportCallback (buffer, sizeof (buffer), [&] (int, HidDevice*, HidReportType, int, const std::uint8_t*, long) { ++reports; });
        device->schedule (RunLoop::main());
        ASSERT_EQ (device->setReport (HidReportType::output, 0, request.data(), request.size()), hidSuccess);
        ASSERT_TRUE (dispatchUntil ([&] { return reports == 1; }));

        system.devices.unplugOstrel (c.unplug);
        ASSERT_TRUE (dispatchUntil ([&] { return watched.removed.size() == 1; }));
        EXPECT_TRUE (watched.removed[0]->sameDevice (*device));
        EXPECT_EQ (device->open(), hidNoDevice);
        EXPECT_EQ (device->setReport (HidReportType::output, 0, request.data(), request.size()), hidNoDevice);

        dispatchFor (100);
        EXPECT_EQ (watched.removed.size(), 1u);
    }
}

TEST (LinuxHid, EachHandleWritesThroughADescriptorOfItsOwn)
{
    const auto request = ControlReport::statusRequest();
    LinuxTestSystem system;
    system.devices.plugOstrel();
    Watched panel (*system.platform), reader (*system.platform);
    ASSERT_TRUE (dispatchUntil ([&] { return panel.matched.size() == 1 && reader.matched.size() == 1; }));
    auto& first = *panel.matched[0];
    auto& second = *reader.matched[0];
    ASSERT_NE (&first, &second);
    EXPECT_TRUE (first.sameDevice (second));

    ASSERT_EQ (first.open(), hidSuccess);
    ASSERT_EQ (first.open(), hidSuccess);
    ASSERT_EQ (second.open(), hidSuccess);
    EXPECT_EQ (first.close(), hidSuccess);

    EXPECT_EQ (first.setReport (HidReportType::output, 0, request.data(), request.size()), hidNotOpen);
    EXPECT_EQ (second.setReport (HidReportType::output, 0, request.data(), request.size()), hidSuccess);
    ASSERT_TRUE (dispatchUntil ([&] { return system.devices.receivedOutputReports().size() == 1; }));
    EXPECT_EQ (system.devices.receivedOutputReports()[0], std::vector<std::uint8_t> (request.begin(), request.end()));
}

TEST (LinuxHid, ANodeWithoutPermissionIsToldOncePerArrival)
{
    LinuxTestSystem system;
    testing::internal::CaptureStderr();

    for (int arrival = 0; arrival < 2; ++arrival)
    {
        system.devices.plugOstrel (UmockdevSystem::Access::denied);
        Watched watched (*system.platform);
        ASSERT_TRUE (dispatchUntil ([&] { return watched.matched.size() == 1; }));
        EXPECT_EQ (watched.matched[0]->open(), hidNoAccess);
        EXPECT_EQ (watched.matched[0]->open(), hidNoAccess);

        Watched another (*system.platform);
        ASSERT_TRUE (dispatchUntil ([&] { return another.matched.size() == 1; }));
        EXPECT_EQ (another.matched[0]->open(), hidNoAccess);

        system.devices.unplugOstrel();
        ASSERT_TRUE (dispatchUntil ([&] { return watched.removed.size() == 1; }));
    }

    const auto written = testing::internal::GetCapturedStderr();
    const auto line = linuxhost::HidAccessWarning::line ("/dev/hidraw0") + "\n" + linuxhost::HidAccessWarning::line ("/dev/hidraw1") + "\n";
    EXPECT_EQ (written, line);
    EXPECT_NE (line.find ("70-ostrel.rules"), std::string::npos);
}

TEST (LinuxHid, ManagerMatchesByUsageAndReportsPresentDevicesOnlyOnceTheLoopRuns)
{
    LinuxTestSystem system;
    system.devices.addHidDevice (0x046D, 0xC31C, testdescriptors::keyboard(), "Logitech Keyboard");
    system.devices.plugOstrel();

    struct Case
    {
        const char* name;
        std::vector<HidMatch> criteria;
        std::vector<std::string> products;
    };
    const Case cases[] {
        { "the interface's usage", { { -1, -1, 0xFFC0, 0x0C00 } }, { ostrelProductName } },
        { "a keyboard's usage", { { 0, 0, 0x01, 0x06 } }, { "Logitech Keyboard" } },
        { "a usage page alone", { { 0, 0, 0x01, 0 } }, { "Logitech Keyboard" } },
        { "everything", {}, { "Logitech Keyboard", ostrelProductName } },
        { "the interface's ids with another usage", { { ostrelVendorId, ostrelProductId, 0x01, 0x06 } }, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto manager = system.platform->createHidManager();
        std::vector<std::string> products;
        manager->setMatching (c.criteria);
        manager->setDeviceMatchingCallback ([&] (int, HidDeviceRef device) { products.push_back (device->stringProperty (hidProductKey).value_or ("?")); });
        manager->schedule (RunLoop::main());
        manager->open();
        EXPECT_TRUE (products.empty());

        dispatchFor (100);
        std::sort (products.begin(), products.end());
        EXPECT_EQ (products, c.products);
    }
}
} // namespace
