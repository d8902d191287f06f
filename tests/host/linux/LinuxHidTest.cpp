/*
 * Exercises HID discovery, opening, traffic and access watching on faked udev devices. A test
 * plugs an interface, lets a watch collect the nodes told, then opens one and checks reports in
 * both directions. Notices and input reports reach the recorders only while the message loop runs,
 * so each expectation of an event first dispatches until it happens, and each expectation of
 * silence dispatches for a fixed time. The recorders also note whether their callbacks ran on the
 * message thread.
 */
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <sys/stat.h>

#include "host/linux/HidrawDevices.h"
#include "host/linux/UmockdevSystem.h"
#include "identity/OstrelIdentity.h"
#include "support/Dispatch.h"

namespace
{
using namespace platform;
using Bytes = std::vector<std::uint8_t>;

/** An output report as it travels: report id 0, then 16 bytes. */
Bytes outputReport (std::initializer_list<std::uint8_t> start)
{
    // start is copied in from index 1 and must not exceed 16 bytes. { 0x00, 0x51 } gives 00 00 51
    // and then 14 zeros.
    Bytes report (17, 0);
    std::copy (start.begin(), start.end(), report.begin() + 1);
    return report;
}

const Bytes statusRequest = outputReport ({ 0x00, 0x51 });
const Bytes controlReport = outputReport ({ 0x11, 0x50, 0x01, 0x02, 0x03 });

Bytes inputReport (std::uint8_t first)
{
    // Bytes count up from first, so a shifted, cut or mixed report compares unequal: 0x40 gives
    // 0x40 to 0x5F. Different starts tell the reports of one test apart.
    Bytes report (32);
    for (std::size_t i = 0; i < report.size(); ++i)
        report[i] = (std::uint8_t) (first + i);
    return report;
}

/** A watch of the interface's nodes, recording what it is told. */
struct Watched
{
    std::vector<HidNode> arrived, left;
    bool allOnMessageThread = true;
    // Declared last so that the vectors exist before the watch can call back, and are still there
    // while it is being destroyed.
    std::unique_ptr<HidWatch> watch;

    // The callbacks hold this, so a Watched must stay where it was built for as long as its watch
    // lives.
    Watched (HidDevices& hid, int vendorId = ostrelVendorId, int productId = ostrelProductId)
        : watch (hid.watch (vendorId, productId, [this] (const HidNode& node) { arrived.push_back (noted (node)); },
                            [this] (const HidNode& node) { left.push_back (noted (node)); }))
    {
    }

    const HidNode& noted (const HidNode& node)
    {
        // Stays false after a single call on another thread, so one check at the end covers every
        // notice.
        allOnMessageThread &= juce::MessageManager::existsAndIsCurrentThread();
        return node;
    }
};

/** A connection to a node, recording the reports it hands over. */
struct Opened
{
    std::vector<Bytes> reports;
    bool allOnMessageThread = true;
    // Must be declared before connection: open writes it while connection is being initialised,
    // and a later member's default would overwrite that answer with failed.
    HidOpenResult result = HidOpenResult::failed;
    std::function<void()> afterReport;
    std::unique_ptr<HidConnection> connection;

    Opened (HidDevices& hid, const HidNode& node)
        : connection (hid.open (node,
                                [this] (const std::uint8_t* report, std::size_t length)
                                {
                                    allOnMessageThread &= juce::MessageManager::existsAndIsCurrentThread();
                                    reports.emplace_back (report, report + length);
                                    // Runs last because it may destroy the connection, and with it
                                    // the callback being executed; nothing here may touch either
                                    // afterwards.
                                    if (afterReport)
                                        afterReport();
                                },
                                result))
    {
    }

    // Needs a connection: after a refused open the pointer is null, so tests check result first.
    bool send (const Bytes& report) { return connection->send (report.data(), report.size()); }
};

/** The backend's HID devices on faked udev devices. */
struct LinuxHid : testing::Test
{
    UmockdevSystem devices;
    linuxhost::UdevMonitor monitor;
    linuxhost::HidrawDevices hid { monitor };
};

TEST_F (LinuxHid, PresentNodesAreToldOnALaterTurnInTheOrderFoundAndOtherMakersNever)
{
    // Added before the interface, so a watch that ignored the vendor would tell the keyboard
    // first.
    devices.addHidDevice (0x046D, 0xC31C, "Logitech Keyboard");
    // Two interfaces with one HID node each.
    devices.plugOstrel ({ UmockdevSystem::Access::granted, 2 });

    Watched watched (hid);
    // Nothing has been dispatched yet: creating the watch must not call back from inside
    // hid.watch, when the caller does not even hold the watch.
    EXPECT_TRUE (watched.arrived.empty());
    ASSERT_TRUE (dispatchUntil ([&] { return watched.arrived.size() == 2; }));

    // udev's events for the same plug were still waiting, and another maker's device comes later.
    devices.addHidDevice (0x1234, 0x5678, "Another");
    dispatchFor (100);
    // An assertion that stops the test, since the loop below indexes both entries.
    ASSERT_EQ (watched.arrived.size(), 2u);
    EXPECT_TRUE (watched.left.empty());
    EXPECT_TRUE (watched.allOnMessageThread);

    for (std::size_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (watched.arrived[i].id, devices.ostrelNode (i));
        EXPECT_EQ (watched.arrived[i].vendorId, ostrelVendorId);
        EXPECT_EQ (watched.arrived[i].productId, ostrelProductId);
        EXPECT_EQ (watched.arrived[i].product, ostrelProductName);
        EXPECT_EQ (watched.arrived[i].manufacturer, ostrelManufacturer);
        // rfind with position 0 can match only at the start, which makes this a prefix test.
        EXPECT_EQ (watched.arrived[i].serial.rfind ("OS", 0), 0u) << watched.arrived[i].serial;
    }
    EXPECT_NE (watched.arrived[0].id, watched.arrived[1].id);
    EXPECT_FALSE (watched.arrived[0].port.empty());
    EXPECT_NE (watched.arrived[0].port, watched.arrived[1].port);
}

TEST_F (LinuxHid, AnInterfaceWithTwoHidNodesIsToldOnceByItsFirstWhetherPresentOrPlugged)
{
    for (const bool present : { true, false })
    {
        SCOPED_TRACE (present ? "present at the watch" : "plugged while watched");
        // One interface with two HID nodes. It is plugged either before the watch, to be found by
        // listing, or after it, to be found by events.
        if (present)
            devices.plugOstrel ({ UmockdevSystem::Access::granted, 1, 2 });
        Watched watched (hid);
        if (! present)
            devices.plugOstrel ({ UmockdevSystem::Access::granted, 1, 2 });

        ASSERT_TRUE (dispatchUntil ([&] { return ! watched.arrived.empty(); }));
        // Time for a wrong second notice, for the other node, to show up before the count is
        // checked.
        dispatchFor (100);
        ASSERT_EQ (watched.arrived.size(), 1u);
        EXPECT_EQ (watched.arrived[0].id, devices.ostrelNode (0));

        devices.unplugOstrel();
        ASSERT_TRUE (dispatchUntil ([&] { return ! watched.left.empty(); }));
        dispatchFor (100);
        EXPECT_EQ (watched.left.size(), 1u);
        EXPECT_EQ (watched.arrived.size(), 1u) << "the other node is no arrival as the first goes";
    }
}

TEST_F (LinuxHid, ArrivalsAndRemovalsAreToldUntilTheWatchIsDestroyed)
{
    // The watch starts with nothing plugged, so the arrival here can come only from the plug that
    // follows.
    Watched watched (hid);
    devices.plugOstrel();
    ASSERT_TRUE (dispatchUntil ([&] { return watched.arrived.size() == 1; }));
    devices.unplugOstrel();
    ASSERT_TRUE (dispatchUntil ([&] { return watched.left.size() == 1; }));
    EXPECT_EQ (watched.left[0].id, watched.arrived[0].id);

    // Only the watch goes; the vectors stay, so a notice told after this would still be counted.
    watched.watch.reset();
    devices.plugOstrel();
    devices.unplugOstrel();
    dispatchFor (100);
    EXPECT_EQ (watched.arrived.size(), 1u);
    EXPECT_EQ (watched.left.size(), 1u);
}

TEST_F (LinuxHid, RemovalIsToldOnceWhetherUdevOrTheOpenNodeTellsFirst)
{
    struct Case
    {
        const char* name;
        // The first flag sends udev's removal events, the second makes the node itself hang up.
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
        devices.plugOstrel();
        // Two watches of the same node: the removal must reach both, and each of them once,
        // whichever source reports it.
        Watched watched (hid), another (hid);
        ASSERT_TRUE (dispatchUntil ([&] { return watched.arrived.size() == 1 && another.arrived.size() == 1; }));
        // The node has to be open for its hang-up to be noticed, which is the only sign of removal
        // in the second case.
        Opened opened (hid, watched.arrived[0]);
        ASSERT_EQ (opened.result, HidOpenResult::opened);

        devices.unplugOstrel (c.unplug);
        ASSERT_TRUE (dispatchUntil ([&] { return watched.left.size() == 1 && another.left.size() == 1; }));
        // In the last case both sources report; the wait gives the slower one time to cause a
        // second notice.
        dispatchFor (100);
        EXPECT_EQ (watched.left.size(), 1u);
        EXPECT_EQ (another.left.size(), 1u);
        EXPECT_EQ (watched.left[0].id, watched.arrived[0].id);

        // Starts as opened so that noDevice can only have been written by the call. The node is
        // refused even in the first case, where it still exists.
        HidOpenResult again = HidOpenResult::opened;
        EXPECT_EQ (hid.open (watched.arrived[0], [] (const std::uint8_t*, std::size_t) {}, again), nullptr);
        EXPECT_EQ (again, HidOpenResult::noDevice);
        devices.unplugOstrel(); // what the case left out
    }
}

TEST_F (LinuxHid, TwoInterfacesAreOpenedWrittenAndReadEachOnItsOwn)
{
    devices.plugOstrel ({ UmockdevSystem::Access::granted, 2 });
    Watched watched (hid);
    ASSERT_TRUE (dispatchUntil ([&] { return watched.arrived.size() == 2; }));
    // Each connection records into its own Opened, so a report delivered to the wrong one shows in
    // the counts below.
    Opened first (hid, watched.arrived[0]), second (hid, watched.arrived[1]);
    ASSERT_EQ (first.result, HidOpenResult::opened);
    ASSERT_EQ (second.result, HidOpenResult::opened);

    // The bytes go as given: the report id is the caller's first byte, nothing is added.
    EXPECT_TRUE (first.send (controlReport));
    EXPECT_TRUE (second.send (statusRequest));
    // Each fake interface reads on a thread of its own: the second may answer before the first has read.
    ASSERT_TRUE (dispatchUntil ([&] { return second.reports.size() == 1 && devices.receivedBytes (0).size() >= controlReport.size(); }));
    EXPECT_EQ (devices.receivedBytes (0), controlReport);
    EXPECT_EQ (devices.receivedBytes (1), statusRequest);
    EXPECT_EQ (second.reports[0].size(), 32u) << "the status report, whole";

    devices.sendInputReport (inputReport (0x40), 0);
    ASSERT_TRUE (dispatchUntil ([&] { return first.reports.size() == 1; }));
    EXPECT_EQ (first.reports[0], inputReport (0x40));
    // A stray copy of the first interface's report would turn up at the second during this wait;
    // its count must stay at the one status answer.
    dispatchFor (50);
    EXPECT_EQ (first.reports.size(), 1u);
    EXPECT_EQ (second.reports.size(), 1u);
    EXPECT_TRUE (first.allOnMessageThread && second.allOnMessageThread);
}

TEST_F (LinuxHid, ADestroyedConnectionReadsNothingMore)
{
    devices.plugOstrel();
    Watched watched (hid);
    ASSERT_TRUE (dispatchUntil ([&] { return watched.arrived.size() == 1; }));
    // A copy, so that the node can be opened again without depending on the watch's list.
    const auto node = watched.arrived[0];

    // Destroyed while a report waits: the report stays for whoever opens the node next.
    auto early = std::make_unique<Opened> (hid, node);
    devices.sendInputReport (inputReport (1));
    // No dispatch lies between sending and this, so the early connection had no turn in which to
    // take the report.
    early.reset();
    Opened next (hid, node);
    ASSERT_TRUE (dispatchUntil ([&] { return next.reports.size() == 1; }));
    EXPECT_EQ (next.reports[0], inputReport (1));

    // Destroyed by its own report callback: reading ends with that call.
    next.afterReport = [&] { next.connection.reset(); };
    devices.sendInputReport (inputReport (2));
    ASSERT_TRUE (dispatchUntil ([&] { return next.reports.size() == 2; }));
    EXPECT_EQ (next.connection, nullptr);
    devices.sendInputReport (inputReport (3));
    dispatchFor (100);
    EXPECT_EQ (next.reports.size(), 2u);
}

TEST_F (LinuxHid, ANodeWithoutPermissionIsNoAccessWithOneWarningPerArrival)
{
    // Captured from here so that the exact number of warnings can be compared at the end.
    testing::internal::CaptureStderr();
    std::string expected;

    for (int arrival = 0; arrival < 2; ++arrival)
    {
        devices.plugOstrel ({ UmockdevSystem::Access::denied });
        Watched watched (hid), another (hid);
        ASSERT_TRUE (dispatchUntil ([&] { return watched.arrived.size() == 1 && another.arrived.size() == 1; }));
        // Three refused opens per arrival, two through one watch's node and one through the
        // other's, must add a single warning between them.
        for (const auto* who : { &watched, &watched, &another })
        {
            Opened opened (hid, who->arrived[0]);
            EXPECT_EQ (opened.result, HidOpenResult::noAccess);
            EXPECT_EQ (opened.connection, nullptr);
        }
        // One line per arrival, so two in all: plugging the interface again earns a new warning,
        // trying again does not.
        expected += linuxhost::HidrawDevices::accessWarning (watched.arrived[0].id) + "\n";

        devices.unplugOstrel();
        ASSERT_TRUE (dispatchUntil ([&] { return watched.left.size() == 1; }));
    }

    EXPECT_EQ (testing::internal::GetCapturedStderr(), expected);
    EXPECT_NE (expected.find ("70-ostrel.rules"), std::string::npos);
}

TEST_F (LinuxHid, OpenSaysWhyANodeCannotBeOpened)
{
    struct Case
    {
        const char* name;
        const char* path;
        HidOpenResult result;
    };
    // The root folder exists but is no HID node, which separates failed from noDevice.
    const Case cases[] {
        { "no such node", "/dev/hidraw99", HidOpenResult::noDevice },
        { "not a device", "/", HidOpenResult::failed },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        HidNode node;
        node.id = c.path;
        Opened opened (hid, node);
        EXPECT_EQ (opened.result, c.result);
        EXPECT_EQ (opened.connection, nullptr);
    }
}

TEST_F (LinuxHid, AChangeOfWhoMayOpenANodeIsToldByUdevOrByItsFolderAndNothingElseIs)
{
    // The node as a file of a folder of its own, which umockdev leaves alone: a chmod there is told
    // by the folder, the node itself being one this user may not read.
    const juce::TemporaryFile folder;
    // The temporary file is only a name until the folder is created under it.
    folder.getFile().createDirectory();
    const auto node = folder.getFile().getChildFile ("hidraw5"), other = folder.getFile().getChildFile ("hidraw6");
    node.create();
    other.create();
    ::chmod (node.getFullPathName().toRawUTF8(), 0);

    HidNode watched;
    watched.id = node.getFullPathName().toStdString();
    int changes = 0;
    const auto watch = hid.watchAccess (watched, [&] { ++changes; });

    ::chmod (other.getFullPathName().toRawUTF8(), 0600);
    // A change of mode and one of time on the neighbour both touch the watched folder, so the
    // watch has to tell its files apart.
    other.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1));
    dispatchFor (100);
    EXPECT_EQ (changes, 0) << "another file of the folder";

    ::chmod (node.getFullPathName().toRawUTF8(), 0660);
    // More than one notice for a single chmod is accepted; what counts is that it is told.
    EXPECT_TRUE (dispatchUntil ([&] { return changes > 0; }));

    // udev handling the interface's node again, as after `udevadm trigger`.
    devices.plugOstrel ({ UmockdevSystem::Access::denied });
    HidNode ostrel;
    ostrel.id = devices.ostrelNode();
    int ostrelChanges = 0;
    const auto ostrelWatch = hid.watchAccess (ostrel, [&] { ++ostrelChanges; });
    devices.grantAccess();
    EXPECT_TRUE (dispatchUntil ([&] { return ostrelChanges > 0; }));
    // Done by hand because deleting a folder that still has files in it needs the recursive call.
    folder.getFile().deleteRecursively();
}
} // namespace
