/*
 * Drives a HidLink against a simulated node whose write callback refuses the first report and
 * records the later ones. Control goes out through send and comes back as input reports, which the
 * message loop must run to deliver. The test shows that one refused write neither closes the link
 * nor stops its reading.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "device/HidLink.h"
#include "host/sim/SimulatedHidDevices.h"
#include "identity/OstrelIdentity.h"
#include "support/Dispatch.h"

namespace
{
TEST (HidLink, AWriteTheNodeRefusesLosesThatReportOnlyAndReadingGoesOn)
{
    std::vector<std::vector<std::uint8_t>> taken;
    int writes = 0;
    const auto node = std::make_shared<sim::SimulatedHidNode> (platform::HidNode { "refuses-once", ostrelVendorId, ostrelProductId, ostrelProductName, {}, {}, {}, {} },
                                                               [&] (const std::uint8_t* report, std::size_t length)
                                                               {
                                                                   // Refused before it is recorded, so taken holds
                                                                   // accepted reports only.
                                                                   if (++writes == 1)
                                                                       return false;
                                                                   // The leading report id is dropped: index 1 of a
                                                                   // recorded report is the second byte after it.
                                                                   taken.emplace_back (report + 1, report + length);
                                                                   return true;
                                                               });
    sim::SimulatedHidDevices devices;
    devices.connect (node);

    std::vector<DeviceSettings> heard;
    HidLink link (devices, node->info(), [&] (const DeviceSettings& status) { heard.push_back (status); });
    ASSERT_EQ (link.open(), platform::HidOpenResult::opened);

    link.send (ControlReport::settings ({ InputSource::mic, true, Loopback::hardwarePair }));
    EXPECT_TRUE (link.isOpen());

    // The device's next status report (here the settings it kept from before) is heard and shown.
    std::vector<std::uint8_t> status (StatusReport::length, 0);
    // Code 2 is HI-Z; the zeros left in bytes 9 and 10 are valid settings too, so the report
    // decodes.
    status[8] = 2;
    node->sendInputReport (status);
    ASSERT_TRUE (dispatchUntil ([&] { return ! heard.empty(); }));
    EXPECT_EQ (heard[0].input, InputSource::hiZ);

    // The next report goes out on the same connection.
    link.send (ControlReport::statusRequest());
    // Exactly one report: the refused settings were not sent again ahead of the status request.
    ASSERT_EQ (taken.size(), 1u);
    EXPECT_EQ (taken[0][1], 0x51);
}
} // namespace
