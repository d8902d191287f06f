/*
 * Drives a whole SimulatedPlatform from outside, by lines written to its control FIFO, by HID
 * reports and by audio calls, and checks the device's settings, the audio values, the reports
 * heard and the log. Commands and incoming reports are handled only while the message loop runs,
 * so a test sends, dispatches until an effect shows, and then checks. Most tests use a fixture
 * whose simulator has its log and FIFO in a directory of its own; the last three build their
 * simulators themselves, with other options.
 */
#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <initializer_list>
#include <regex>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "host/sim/SimulatedPlatform.h"
#include "identity/OstrelIdentity.h"
#include "support/Dispatch.h"

namespace
{
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;

/** An output report as it travels: report id 0, then 16 bytes beginning with these. */
Bytes outputReport (std::initializer_list<std::uint8_t> start)
{
    // The values go in from index 1, after the report id, so at most 16 fit. For example { 0x00,
    // 0x51 } gives 00 00 51 and then 14 zeros.
    Bytes bytes (17, 0);
    std::copy (start.begin(), start.end(), bytes.begin() + 1);
    return bytes;
}

/** A connection to the simulated interface's node, noting the reports it hears. */
struct Connected
{
    // Filled by the connection's callback, and declared before the connection so that it is
    // destroyed after it.
    std::vector<Bytes> reports;
    std::unique_ptr<platform::HidConnection> connection;

    // Leaves the connection null if no node is announced in time, so a test checks it before use.
    explicit Connected (sim::SimulatedPlatform& simulator)
    {
        std::vector<platform::HidNode> nodes;
        // Declared after the nodes its callback refers to, so it is destroyed before them.
        const auto watch = simulator.hid().watch (ostrelVendorId, ostrelProductId, [&] (const platform::HidNode& n) { nodes.push_back (n); }, {});

        if (! dispatchUntil ([&] { return ! nodes.empty(); }))
            return;

        platform::HidOpenResult result {};
        // The callback keeps this object's address, so a Connected must not be moved or copied
        // once built.
        connection = simulator.hid().open (
            nodes[0], [this] (const std::uint8_t* report, std::size_t length) { reports.emplace_back (report, report + length); }, result);
    }

    // Needs an open connection. The result tells whether the report was taken, not whether the
    // device acted on it.
    bool send (const Bytes& report) { return connection->send (report.data(), report.size()); }
};

/** A simulator with a log file and a control FIFO in a fresh directory. */
class DrivenSimulator : public testing::Test
{
protected:
    void SetUp() override
    {
        // This only picks an unused name; the directory itself is made on the next line, and must
        // exist before the simulator puts its log and FIFO there.
        directory = juce::File::createTempFile ("ostrel-sim");
        ASSERT_TRUE (directory.createDirectory());
        options.logFile = directory.getChildFile ("sim.log");
        options.controlFifo = directory.getChildFile ("control");
        simulator = std::make_unique<sim::SimulatedPlatform> (options);
    }

    void TearDown() override
    {
        // The simulator goes first, so that it no longer uses the log and the FIFO when their
        // directory is deleted.
        simulator.reset();
        directory.deleteRecursively();
    }

    // Each call is a writer of its own that opens, writes and closes. Opening a FIFO for writing
    // blocks until someone has it open for reading, so the simulator must be there.
    void send (const std::string& text)
    {
        const int fd = open (options.controlFifo.getFullPathName().toRawUTF8(), O_WRONLY);
        ASSERT_GE (fd, 0);
        ASSERT_EQ (write (fd, text.data(), text.size()), (ssize_t) text.size());
        close (fd);
    }

    std::vector<std::string> logFileLines() const
    {
        std::ifstream in (options.logFile.getFullPathName().toStdString());
        std::vector<std::string> lines;

        for (std::string line; std::getline (in, line);)
            lines.push_back (line);

        return lines;
    }

    juce::File directory;
    sim::SimulatedPlatformOptions options;
    std::unique_ptr<sim::SimulatedPlatform> simulator;
};
} // namespace

TEST_F (DrivenSimulator, FifoIsCreatedPrivate)
{
    struct stat info {};
    ASSERT_EQ (stat (options.controlFifo.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_TRUE (S_ISFIFO (info.st_mode));
    // The mask leaves the permission bits alone: read and write for the owner, nothing for others.
    EXPECT_EQ (info.st_mode & 0777, 0600u);
}

TEST_F (DrivenSimulator, PresenceCommandsRunOnTheMainLoopAcrossSeveralWriters)
{
    send ("unplug\n");
    ASSERT_TRUE (dispatchUntil ([&] { return ! simulator->isPlugged(); }));
    // Id 0 stands for no audio device.
    EXPECT_EQ (simulator->audio().ostrelDevice(), 0u);

    send ("plug\n"); // a second writer after the first one closed
    ASSERT_TRUE (dispatchUntil ([&] { return simulator->isPlugged(); }));
    EXPECT_NE (simulator->audio().ostrelDevice(), 0u);

    // The first "plug" comes from the start, as the simulator is plugged in by default.
    EXPECT_EQ (simulator->logEvents(), (std::vector<std::string> { "plug", "unplug", "plug" }));
}

TEST_F (DrivenSimulator, AudioCommandsActAsAnotherProgramAndABadLineIsIgnored)
{
    auto& audio = simulator->audio();
    const auto ostrel = audio.ostrelDevice();
    ASSERT_NE (ostrel, 0u);

    send ("rate 96000\nbogus 1 2\nvolume 2 -6.5\nvolume 3 -6\nmute 1\naccept-rates 44100 48000\n");
    // Lines run in order, so once the mute shows, the rate, the volumes and the bad line before it
    // have been dealt with.
    ASSERT_TRUE (dispatchUntil ([&] { return audio.values (ostrel)->outputMute == true; }));
    // The accept-rates line comes after the mute and has no value to wait for here, so the loop
    // gets another 50 ms to run it.
    dispatchUntil ([] { return false; }, 50);

    EXPECT_EQ (audio.values (ostrel)->sampleRate, 96000);
    // Commands count outputs from 1: "volume 2" changes index 1, and "volume 3" names an output
    // that is not there and changes nothing. Index 0 keeps its starting value.
    EXPECT_EQ (audio.values (ostrel)->outputVolumes, (std::vector<float> { -12.0f, -6.5f }));

    // Refused although it is the current rate: accept-rates limits what can be set from now on and
    // leaves the present rate as it was.
    EXPECT_FALSE (audio.setSampleRate (ostrel, 96000));
    audio.hostSetRate (ostrel, 48000);
    EXPECT_TRUE (audio.setSampleRate (ostrel, 44100));
    EXPECT_EQ (audio.values (ostrel)->sampleRate, 44100);
}

TEST_F (DrivenSimulator, StatusCommandSendsAReportUnaskedAndTheDeviceKeepsThoseSettings)
{
    Connected ostrel (*simulator);
    ASSERT_NE (ostrel.connection, nullptr);

    send ("status mic-hi-z on hardware\n");
    ASSERT_TRUE (dispatchUntil ([&] { return ! ostrel.reports.empty(); }));
    ASSERT_EQ (ostrel.reports[0].size(), 32u);
    // Bytes 8 to 10 carry input, +48V and loopback: 3 is mic/hi-z, 1 is on and 0 is the hardware
    // pair.
    EXPECT_EQ (Bytes (ostrel.reports[0].begin() + 8, ostrel.reports[0].begin() + 11), (Bytes { 3, 1, 0 }));
    EXPECT_EQ (simulator->device().settings(), (DeviceSettings { InputSource::micHiZ, true, Loopback::hardwarePair }));
}

TEST_F (DrivenSimulator, TheDeviceTakesAControlReportOnlyWhenItKnowsEveryByte)
{
    Connected ostrel (*simulator);
    const DeviceSettings kept { InputSource::hiZ, false, Loopback::virtualPair };
    // Starts from settings that differ from each refused report below in at least one valid byte,
    // so a report applied in part would show. Here 2 is hi-z, 0 is +48V off and 1 is the virtual
    // pair.
    ASSERT_TRUE (ostrel.send (outputReport ({ 0x11, 0x50, 0x02, 0x00, 0x01 })));
    ASSERT_EQ (simulator->device().settings(), kept);

    // Bytes 2 to 4: an input code, +48V and a loopback beyond what each can be.
    for (const auto& [input, phantom, loopback] : { std::tuple<std::uint8_t, std::uint8_t, std::uint8_t> { 7, 0, 0 }, { 1, 2, 0 }, { 1, 1, 5 } })
    {
        // The send itself succeeds, since the report has the right size and id; it is the device
        // that ignores the contents.
        EXPECT_TRUE (ostrel.send (outputReport ({ 0x11, 0x50, input, phantom, loopback })));
        EXPECT_EQ (simulator->device().settings(), kept) << int (input) << " " << int (phantom) << " " << int (loopback);
    }

    EXPECT_TRUE (ostrel.send (outputReport ({ 0x11, 0x50, 0x01, 0x01, 0xFF })));
    EXPECT_EQ (simulator->device().settings(), (DeviceSettings { InputSource::mic, true, Loopback::virtualPair }))
        << "no pair selected keeps the device's";
}

TEST_F (DrivenSimulator, LogLinesCarryMillisecondsEventAndLowercaseHexBytesAndOnlyWakeIsTold)
{
    Connected ostrel (*simulator);
    ASSERT_NE (ostrel.connection, nullptr);
    int wakes = 0;
    simulator->power().setWakeCallback ([&] { ++wakes; });

    EXPECT_TRUE (ostrel.send (outputReport ({ 0x11, 0x50, 0x01, 0x01, 0xFF })));
    EXPECT_TRUE (ostrel.send (outputReport ({ 0x00, 0x51 })));
    // Index 1 here is logged as output 2.
    simulator->audio().setOutputVolume (simulator->audio().ostrelDevice(), 1, -7.25f);
    // The answer to the status request arrives only through the loop, which is why the log has the
    // volume change before "hid-in", though the request was sent first.
    ASSERT_TRUE (dispatchUntil ([&] { return ! ostrel.reports.empty(); }));
    send ("sleep\nmark\n");
    // Seven events: plug, two hid-out, volume, hid-in, sleep and mark.
    ASSERT_TRUE (dispatchUntil ([&] { return simulator->logEvents().size() == 7; }));
    // Gives a wrongly sent wake time to arrive before the count is checked.
    dispatchFor (50);
    EXPECT_EQ (wakes, 0) << "sleep and mark tell nobody";
    send ("wake\n");
    ASSERT_TRUE (dispatchUntil ([&] { return wakes == 1; }));

    // The report id is left out, so "hid-out" shows 16 bytes. In "hid-in" bytes 8 to 10 are 01 01
    // 00: mic, +48V on and the hardware pair the device already had.
    const std::vector<std::string> expected {
        "plug",
        "hid-out 11 50 01 01 ff 00 00 00 00 00 00 00 00 00 00 00",
        "hid-out 00 51 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
        "volume 2 -7.25",
        "hid-in 00 00 00 00 00 00 00 00 01 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
        "sleep",
        "mark",
        "wake",
    };
    const auto events = simulator->logEvents();
    EXPECT_EQ (events, expected) << "loopback 0xff kept the device's state";

    const auto lines = logFileLines();
    ASSERT_EQ (lines.size(), expected.size());
    // Below any real stamp, so a first line at 0 ms passes. Later stamps may be equal, as several
    // events can fall in one millisecond.
    long previous = -1;

    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        std::smatch parts;
        ASSERT_TRUE (std::regex_match (lines[i], parts, std::regex ("([0-9]+) (.*)"))) << lines[i];
        EXPECT_EQ (parts[2].str(), events[i]);
        EXPECT_GE (std::stol (parts[1].str()), previous);
        previous = std::stol (parts[1].str());
    }
}

TEST (SimulatedPlatform, RefusesAControlPathThatIsNotAFifo)
{
    const auto plain = juce::File::createTempFile ("not-a-fifo");
    ASSERT_TRUE (plain.replaceWithText ("keep me"));

    sim::SimulatedPlatformOptions options;
    options.controlFifo = plain;
    {
        // The inner block ends the simulator before the file is read, so the check covers its
        // shutdown as well as its start. A refused path does not keep the simulator from starting.
        sim::SimulatedPlatform simulator (options);
        EXPECT_TRUE (simulator.isPlugged());
    }

    EXPECT_EQ (plain.loadFileAsString(), "keep me");
    plain.deleteFile();
}

TEST (SimulatedPlatform, StartsUnpluggedOnRequestAndAudioAppearsAfterTheDelay)
{
    sim::SimulatedPlatformOptions options;
    options.pluggedAtStart = false;
    options.audioDelayMs = 150;
    sim::SimulatedPlatform simulator (options);
    EXPECT_FALSE (simulator.isPlugged());
    EXPECT_EQ (simulator.audio().ostrelDevice(), 0u);

    // Taken before the plug, so the time measured cannot come out shorter than the real delay.
    const auto start = Clock::now();
    simulator.plug();
    EXPECT_EQ (simulator.audio().ostrelDevice(), 0u);

    ASSERT_TRUE (dispatchUntil ([&] { return simulator.audio().ostrelDevice() != 0; }));
    EXPECT_GE (Clock::now() - start, std::chrono::milliseconds (150));
}

TEST (SimulatedPlatform, TheInterfaceTakesOnlyItsOneOutputReportAndEveryConnectionHearsItsAnswerUntilItGoes)
{
    sim::SimulatedPlatform simulator;
    Connected first (simulator), second (simulator);
    ASSERT_NE (first.connection, nullptr);
    ASSERT_NE (second.connection, nullptr);

    const auto request = outputReport ({ 0x00, 0x51 });

    // Each entry spoils the valid 17-byte request in one way, so a refusal can be traced to its
    // size or its report id.
    const std::pair<const char*, Bytes> refused[] {
        { "16 bytes without the report id", Bytes (request.begin() + 1, request.end()) },
        { "report id 1", [&] { auto r = request; r[0] = 1; return r; }() },
        { "a byte too many", [&] { auto r = request; r.push_back (0); return r; }() },
        { "nothing", Bytes {} },
    };

    for (const auto& [name, bytes] : refused)
        EXPECT_FALSE (first.connection->send (bytes.data(), bytes.size())) << name;

    EXPECT_EQ (simulator.logEvents(), (std::vector<std::string> { "plug" })) << "a refused report is not logged";
    EXPECT_TRUE (simulator.device().receivedOutputReports().empty());

    EXPECT_TRUE (first.send (request));
    ASSERT_TRUE (dispatchUntil ([&] { return ! first.reports.empty() && ! second.reports.empty(); }));
    EXPECT_EQ (first.reports, second.reports);

    // A report already on its way when its connection goes is dropped.
    second.reports.clear();
    // Nothing is dispatched between this and the reset below, so the report is still waiting when
    // the second connection goes.
    simulator.device().sendStatus ({ InputSource::mic, false, Loopback::hardwarePair });
    second.connection.reset();
    dispatchFor (50);
    EXPECT_TRUE (second.reports.empty());
    // The answer to the request and the status sent unasked: losing one connection does not cost
    // the other its report.
    EXPECT_EQ (first.reports.size(), 2u);
}
