/*
 * Runs the same checks against each device backend, reaching it only through the contract's
 * fixture: watching for nodes, opening connections, exchanging reports and waking from sleep.
 * WatchRecord and ConnectionRecord register callbacks and collect what these deliver, while the
 * tests turn the message loop with dispatchUntil and dispatchFor. A test normally watches first,
 * opens the node it was told of, then sends and waits for the answer. Since notices come on a
 * later turn of the loop, a check that nothing more arrives has to dispatch for a while first.
 */
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "identity/OstrelIdentity.h"
#include "platform/PlatformContract.h"
#include "support/Dispatch.h"

// HID nodes with the interface's presence, and power: what the interface session relies on, run against every device
// backend. Only the seam is used here; the interface's two output reports are written out as they travel.
// The helpers' names are this file's own: a unity build puts it in one unit with a backend's tests.

namespace
{
using namespace contract;
using namespace platform;
using ReportBytes = std::vector<std::uint8_t>;

/** The 16 bytes of an output report, zero-padded, as the interface receives them. */
ReportBytes reportPayload (std::initializer_list<std::uint8_t> start)
{
    ReportBytes bytes (start);
    bytes.resize (16, 0);
    return bytes;
}

/** The same as it is handed to a connection: report id 0 first, the interface numbering none. */
ReportBytes asTravelling (const ReportBytes& report)
{
    // A 16-byte report becomes 17 bytes: the zero at index 0 is the id, and the copy starts at
    // index 1.
    ReportBytes bytes (report.size() + 1, 0);
    std::copy (report.begin(), report.end(), bytes.begin() + 1);
    return bytes;
}

const ReportBytes statusRequestPayload = reportPayload ({ 0x00, 0x51 });

/** A watch that notes what it is told. */
struct WatchRecord
{
    std::vector<HidNode> arrived, left;
    // Declared after the vectors so that it is built after them and destroyed before them: its
    // callbacks write to them through this. For the same reason a record must stay where it was
    // constructed.
    std::unique_ptr<HidWatch> watch;

    explicit WatchRecord (HidDevices& hid, int vendorId = ostrelVendorId, int productId = ostrelProductId)
        : watch (hid.watch (
            vendorId, productId, [this] (const HidNode& node) { arrived.push_back (node); }, [this] (const HidNode& node) { left.push_back (node); }))
    {
    }
};

/** A connection that notes the reports it hears and whether each came on the message thread. */
struct ConnectionRecord
{
    std::vector<ReportBytes> reports;
    bool allOnMessageThread = true;
    // Has to come before connection, whose initializer passes it to open() by reference; declared
    // after it, this default would overwrite the result that open() had stored.
    HidOpenResult result = HidOpenResult::failed;
    std::unique_ptr<HidConnection> connection;

    ConnectionRecord (HidDevices& hid, const HidNode& node)
        : connection (hid.open (
            node,
            [this] (const std::uint8_t* report, std::size_t length)
            {
                allOnMessageThread = allOnMessageThread && juce::MessageManager::existsAndIsCurrentThread();
                // The bytes are copied, so a noted report does not depend on the backend's buffer
                // once the callback has returned.
                reports.emplace_back (report, report + length);
            },
            result))
    {
    }

    bool send (const ReportBytes& report) { return connection->send (report.data(), report.size()); }
};

/** The interface's node, once the watch has been told of it. */
HidNode firstOstrelNode (HidDevices& hid)
{
    // The watch lives only for this call, and the node is returned by value to outlast it. If none
    // arrives in time, the test is marked as failed but goes on with an empty node, because a
    // function that returns a value can't use ASSERT_TRUE.
    WatchRecord watched (hid);
    EXPECT_TRUE (dispatchUntil ([&] { return ! watched.arrived.empty(); }));
    return watched.arrived.empty() ? HidNode {} : watched.arrived.front();
}
} // namespace

TEST_P (DeviceContract, PresentNodesAreToldOnceOnALaterTurnAndAnotherMakersNodeOnlyToItsOwnWatch)
{
    // Added before either watch exists, so both nodes are already present when the watches are
    // made.
    ASSERT_TRUE (backend->addHidDevice (0x1234, 0x0001));

    WatchRecord ostrel (backend->hid());
    WatchRecord other (backend->hid(), 0x1234, 0x0001);
    EXPECT_TRUE (ostrel.arrived.empty()) << "told inside watch()";

    ASSERT_TRUE (dispatchUntil ([&] { return ! ostrel.arrived.empty() && ! other.arrived.empty(); }));
    // Leaves time for a repeated notice, without which a count of one would not prove that a node
    // is told once.
    dispatchFor (50);

    ASSERT_EQ (ostrel.arrived.size(), 1u);
    EXPECT_FALSE (ostrel.arrived[0].id.empty());
    EXPECT_EQ (ostrel.arrived[0].vendorId, ostrelVendorId);
    EXPECT_EQ (ostrel.arrived[0].productId, ostrelProductId);
    EXPECT_EQ (ostrel.arrived[0].product, ostrelProductName);
    EXPECT_EQ (ostrel.arrived[0].manufacturer, ostrelManufacturer);

    ASSERT_EQ (other.arrived.size(), 1u);
    EXPECT_EQ (other.arrived[0].vendorId, 0x1234);
    EXPECT_NE (other.arrived[0].id, ostrel.arrived[0].id);
    EXPECT_TRUE (ostrel.left.empty());
    EXPECT_TRUE (other.left.empty());
}

TEST_P (DeviceContract, AStatusRequestIsAnsweredWithA32ByteReportOnTheMessageThread)
{
    ConnectionRecord ostrel (backend->hid(), firstOstrelNode (backend->hid()));
    ASSERT_EQ (ostrel.result, HidOpenResult::opened);
    ASSERT_NE (ostrel.connection, nullptr);

    // The settings 02 01 01 stand at bytes 2 to 4 of this report and are expected back at bytes 8
    // to 10 of the status. The backend lists what it received as 16 bytes, without the leading id.
    const auto control = reportPayload ({ 0x11, 0x50, 0x02, 0x01, 0x01 });
    EXPECT_TRUE (ostrel.send (asTravelling (control)));
    EXPECT_TRUE (ostrel.send (asTravelling (statusRequestPayload)));

    ASSERT_TRUE (dispatchUntil ([&] { return ! ostrel.reports.empty(); }));
    const auto& status = ostrel.reports[0];
    ASSERT_EQ (status.size(), 32u);
    EXPECT_EQ (ReportBytes (status.begin() + 8, status.begin() + 11), (ReportBytes { 0x02, 0x01, 0x01 })) << "the settings just sent";
    EXPECT_TRUE (ostrel.allOnMessageThread);
    EXPECT_EQ (backend->receivedOutputReports(), (std::vector<ReportBytes> { control, statusRequestPayload }));
}

TEST_P (DeviceContract, UnplugTellsLeftOnceAndEndsTheNodeThenPlugTellsItsArrival)
{
    WatchRecord watched (backend->hid());
    ASSERT_TRUE (dispatchUntil ([&] { return ! watched.arrived.empty(); }));
    // A copy, not a reference: the second arrival below can make the vector reallocate, and the
    // old node is still needed after the unplug.
    const auto node = watched.arrived[0];
    ConnectionRecord before (backend->hid(), node);
    ASSERT_EQ (before.result, HidOpenResult::opened);

    backend->unplug();
    ASSERT_TRUE (dispatchUntil ([&] { return ! watched.left.empty(); }));
    dispatchFor (50);
    ASSERT_EQ (watched.left.size(), 1u);
    EXPECT_EQ (watched.left[0].id, node.id);

    ConnectionRecord gone (backend->hid(), node);
    EXPECT_EQ (gone.result, HidOpenResult::noDevice);
    EXPECT_EQ (gone.connection, nullptr);
    // A connection opened before the removal still exists but refuses to send, and the replug does
    // not revive it: a new one has to be opened on the node told next.
    EXPECT_FALSE (before.send (asTravelling (statusRequestPayload)));

    backend->plug();
    ASSERT_TRUE (dispatchUntil ([&] { return watched.arrived.size() == 2; }));
    ConnectionRecord after (backend->hid(), watched.arrived[1]);
    ASSERT_EQ (after.result, HidOpenResult::opened);
    EXPECT_TRUE (after.send (asTravelling (statusRequestPayload)));
    EXPECT_TRUE (dispatchUntil ([&] { return ! after.reports.empty(); })) << "the interface answers on its new node";
    EXPECT_TRUE (before.reports.empty());
}

TEST_P (DeviceContract, ADestroyedWatchTellsNothingMoreAndADestroyedConnectionHearsNothing)
{
    // Counts arrivals and removals alike, so a notice of the present node, the unplug or the plug
    // would each show. The second watch then proves that the backend was telling arrivals in the
    // meantime.
    int told = 0;
    auto watch = backend->hid().watch (
        ostrelVendorId, ostrelProductId, [&] (const HidNode&) { ++told; }, [&] (const HidNode&) { ++told; });
    watch.reset(); // before the turn that would tell the present node
    backend->unplug();
    backend->plug();

    WatchRecord watched (backend->hid());
    ASSERT_TRUE (dispatchUntil ([&] { return ! watched.arrived.empty(); }));

    int heard = 0;
    HidOpenResult result = HidOpenResult::failed;
    auto connection = backend->hid().open (watched.arrived[0], [&] (const std::uint8_t*, std::size_t) { ++heard; }, result);
    ASSERT_NE (connection, nullptr);
    const auto request = asTravelling (statusRequestPayload);
    EXPECT_TRUE (connection->send (request.data(), request.size()));
    connection.reset(); // before the answer comes

    // Gives the answer time to come; the count of received reports then shows that the silence is
    // not due to a request that was never delivered.
    dispatchFor (200);
    EXPECT_EQ (told, 0);
    EXPECT_EQ (heard, 0);
    EXPECT_EQ (backend->receivedOutputReports().size(), 1u) << "the request did reach the interface";
}

TEST_P (DeviceContract, TheWakeCallbackRunsOncePerResumeOnTheMessageThreadAndALaterOneReplacesIt)
{
    int first = 0, second = 0;
    bool onMessageThread = true;
    backend->power().setWakeCallback ([&] { ++first; });

    if (! backend->sleepAndWake())
        GTEST_SKIP() << "this backend cannot make the system sleep";

    EXPECT_EQ (first, 0) << "told inside the call that woke the system";
    ASSERT_TRUE (dispatchUntil ([&] { return first == 1; }));
    dispatchFor (50);
    EXPECT_EQ (first, 1) << "one resume, one call";

    backend->power().setWakeCallback ([&]
                                      {
                                          onMessageThread = onMessageThread && juce::MessageManager::existsAndIsCurrentThread();
                                          ++second;
                                      });
    // Two resumes follow each other with no dispatching between them, and both must be told:
    // merging them into one call would leave second at 1.
    ASSERT_TRUE (backend->sleepAndWake());
    ASSERT_TRUE (backend->sleepAndWake());
    ASSERT_TRUE (dispatchUntil ([&] { return second == 2; }));
    dispatchFor (50);

    EXPECT_EQ (second, 2);
    EXPECT_EQ (first, 1);
    EXPECT_TRUE (onMessageThread);
}
