/*
 * Checks the bytes exchanged with the interface in both directions, from tables of cases. Settings
 * are encoded into a control report and compared byte for byte; status reports are built by a
 * helper, decoded, and compared as settings. The same codes for input, phantom power and loopback
 * serve both ways, but at different offsets.
 */
#include <gtest/gtest.h>

#include <vector>

#include "device/ControlReport.h"
#include "device/StatusReport.h"

namespace
{
struct ControlCase
{
    DeviceSettings settings;
    ControlReport::Bytes expected;
};

TEST (ControlReportTest, CarriesAllThreeSettingsInBytesTwoToFour)
{
    // Loopback off is sent as 0xFF, not 0, because 0 is the hardware pair. The four cases use each
    // input once and each loopback value at least once.
    const std::vector<ControlCase> cases {
        { { InputSource::mic, true, Loopback::virtualPair }, { 0x11, 0x50, 0x01, 0x01, 0x01 } },
        { { InputSource::line, false, Loopback::none }, { 0x11, 0x50, 0x00, 0x00, 0xFF } },
        { { InputSource::micHiZ, false, Loopback::hardwarePair }, { 0x11, 0x50, 0x03, 0x00, 0x00 } },
        { { InputSource::hiZ, false, Loopback::virtualPair }, { 0x11, 0x50, 0x02, 0x00, 0x01 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ControlReport::settings (c.settings), c.expected)
            << "input " << codeOf (c.settings.input) << " phantom " << c.settings.phantomPower << " loopback "
            << codeOf (c.settings.loopback);
}

TEST (ControlReportTest, StatusRequestIsZeroFiftyOneThenZeros)
{
    const ControlReport::Bytes expected { 0x00, 0x51 };
    EXPECT_EQ (ControlReport::statusRequest(), expected);
}

struct StatusCase
{
    std::vector<std::uint8_t> report;
    bool accepted;
    // Read only when the report is accepted; rejected cases leave it empty.
    DeviceSettings expected;
};

std::vector<std::uint8_t> report (std::size_t length, std::uint8_t input, std::uint8_t phantom, std::uint8_t loopback)
{
    // The filler 0xAA is no valid code for a setting, so a decoder reading at a wrong offset would
    // reject the report instead of passing by luck.
    std::vector<std::uint8_t> bytes (length, 0xAA);
    // Index 10 is the last one written, so a shorter report keeps only filler.
    if (length > 10)
    {
        bytes[8] = input;
        bytes[9] = phantom;
        bytes[10] = loopback;
    }
    return bytes;
}

TEST (StatusReportTest, DecodesBytesEightToTenOfThirtyTwoByteReportsOnly)
{
    // The last three cases carry the same bytes 2, 1, 0 as the first accepted one, so the length
    // alone makes them fail.
    const std::vector<StatusCase> cases {
        { report (32, 2, 1, 0), true, { InputSource::hiZ, true, Loopback::hardwarePair } },
        { report (32, 3, 0, 1), true, { InputSource::micHiZ, false, Loopback::virtualPair } },
        { report (32, 0, 0, 0), true, { InputSource::line, false, Loopback::hardwarePair } },
        // A byte that is none of its setting's values spoils the whole report.
        { report (32, 4, 0, 1), false, {} },
        { report (32, 7, 1, 0), false, {} },
        { report (32, 255, 0, 0), false, {} },
        { report (32, 1, 2, 0), false, {} },
        { report (32, 1, 255, 0), false, {} },
        { report (32, 2, 1, 2), false, {} },
        { report (32, 1, 1, 0xFF), false, {} },
        { report (16, 2, 1, 0), false, {} },
        { report (64, 2, 1, 0), false, {} },
        { report (31, 2, 1, 0), false, {} },
    };

    for (const auto& c : cases)
    {
        const auto decoded = StatusReport::decode (c.report.data(), (int) c.report.size());
        // A wrong verdict ends the test here. The message reads up to index 10, so a case needs at
        // least 11 bytes; the shortest has 16.
        ASSERT_EQ (decoded.has_value(), c.accepted) << "length " << c.report.size() << " bytes 8-10 " << int (c.report[8])
                                                       << " " << int (c.report[9]) << " " << int (c.report[10]);
        if (decoded)
        {
            EXPECT_EQ (*decoded, c.expected) << "bytes 8-10 " << int (c.report[8]) << " " << int (c.report[9]) << " "
                                             << int (c.report[10]);
        }
    }
}
} // namespace
