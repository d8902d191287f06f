#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <regex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "device/DeviceState.h"
#include "host/sim/SimulatedPlatform.h"
#include "support/Dispatch.h"

namespace
{
using Clock = std::chrono::steady_clock;

/** A simulator with a log file and a control FIFO in a fresh directory. */
class DrivenSimulator : public testing::Test
{
protected:
    void SetUp() override
    {
        directory = juce::File::createTempFile ("ostrel-sim");
        ASSERT_TRUE (directory.createDirectory());
        options.logFile = directory.getChildFile ("sim.log");
        options.controlFifo = directory.getChildFile ("control");
        simulator = std::make_unique<sim::SimulatedPlatform> (options);
    }

    void TearDown() override
    {
        simulator.reset();
        directory.deleteRecursively();
    }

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
    EXPECT_EQ (info.st_mode & 0777, 0600u);
}

TEST_F (DrivenSimulator, PresenceCommandsRunOnTheMainLoopAcrossSeveralWriters)
{
    send ("unplug\n");
    ASSERT_TRUE (dispatchUntil ([&] { return ! simulator->isPlugged(); }));
    EXPECT_EQ (simulator->audioService().ostrelDevice(), 0u);

    send ("plug\n"); // a second writer after the first one closed
    ASSERT_TRUE (dispatchUntil ([&] { return simulator->isPlugged(); }));
    EXPECT_NE (simulator->audioService().ostrelDevice(), 0u);

    EXPECT_EQ (simulator->logEvents(), (std::vector<std::string> { "plug", "unplug", "plug" }));
}

TEST_F (DrivenSimulator, AudioCommandsActAsAnotherProgramAndABadLineIsIgnored)
{
    auto& audio = simulator->audioService();
    const auto ostrel = audio.ostrelDevice();
    ASSERT_NE (ostrel, 0u);

    send ("rate 96000\nbogus 1 2\nvolume 2 -6.5\nvolume 3 -6\nmute 1\naccept-rates 44100 48000\n");
    ASSERT_TRUE (dispatchUntil ([&] { return audio.outputMute (ostrel) == true; }));
    dispatchUntil ([] { return false; }, 50);

    EXPECT_EQ (audio.sampleRate (ostrel), 96000);
    EXPECT_EQ (audio.outputVolumes (ostrel), (std::vector<float> { -12.0f, -6.5f }));

    EXPECT_FALSE (audio.setSampleRate (ostrel, 96000));
    audio.hostSetRate (ostrel, 48000);
    EXPECT_TRUE (audio.setSampleRate (ostrel, 44100));
    EXPECT_EQ (audio.sampleRate (ostrel), 44100);
}

TEST_F (DrivenSimulator, StatusCommandSendsAReportUnaskedAndTheDeviceKeepsThoseSettings)
{
    auto manager = simulator->createHidManager();
    platform::HidDeviceRef device;
    manager->setDeviceMatchingCallback ([&] (int, platform::HidDeviceRef d) { device = d; });
    manager->schedule (platform::RunLoop::main());
    manager->open();
    ASSERT_TRUE (dispatchUntil ([&] { return device != nullptr; }));

    std::uint8_t buffer[64] = {};
    long length = 0;
    device->open();
    device->schedule (platform::RunLoop::main());
    device->setInputReportCallback (buffer, sizeof (buffer), [&] (int, platform::HidDevice*, platform::HidReportType, int, const std::uint8_t*, long n) { length = n; });

    send ("status 3 1 0\n");
    ASSERT_TRUE (dispatchUntil ([&] { return length != 0; }));
    EXPECT_EQ (length, 32);
    EXPECT_EQ (buffer[8], 3);
    EXPECT_EQ (buffer[9], 1);
    EXPECT_EQ (buffer[10], 0);
    EXPECT_EQ (simulator->deviceSettings().input, 3);
}

TEST_F (DrivenSimulator, LogLinesCarryMillisecondsEventAndLowercaseHexBytes)
{
    auto manager = simulator->createHidManager();
    platform::HidDeviceRef device;
    manager->setDeviceMatchingCallback ([&] (int, platform::HidDeviceRef d) { device = d; });
    manager->schedule (platform::RunLoop::main());
    manager->open();
    ASSERT_TRUE (dispatchUntil ([&] { return device != nullptr; }));
    ASSERT_EQ (device->open(), platform::hidSuccess);

    const std::uint8_t control[16] = { 0x11, 0x50, 0x01, 0x01, 0xFF };
    const std::uint8_t request[16] = { 0x00, 0x51 };
    device->setReport (platform::HidReportType::output, 0, control, 16);
    device->setReport (platform::HidReportType::output, 0, request, 16);
    simulator->audio().setOutputVolume (simulator->audioService().ostrelDevice(), 1, -7.25f);
    ASSERT_TRUE (dispatchUntil ([&] { return simulator->logEvents().size() == 5; }));
    simulator->sleep();
    dispatchUntil ([] { return false; }, 20);

    const auto ostrel = std::to_string (simulator->audioService().ostrelDevice());
    const std::vector<std::string> expected {
        "plug",
        "hid-out 11 50 01 01 ff 00 00 00 00 00 00 00 00 00 00 00",
        "hid-out 00 51 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
        "audio-set " + ostrel + " vold outp 2 -7.25",
        "hid-in 00 00 00 00 00 00 00 00 01 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
        "sleep",
    };
    const auto events = simulator->logEvents();
    ASSERT_EQ (events.size(), expected.size());
    EXPECT_TRUE (std::is_permutation (events.begin(), events.end(), expected.begin())) << "loopback 0xff kept the device's state";

    const auto lines = logFileLines();
    ASSERT_EQ (lines.size(), expected.size());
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
    EXPECT_EQ (simulator.audioService().ostrelDevice(), 0u);

    const auto start = Clock::now();
    simulator.plug();
    EXPECT_EQ (simulator.audioService().ostrelDevice(), 0u);

    while (simulator.audioService().ostrelDevice() == 0 && Clock::now() - start < std::chrono::seconds (2))
        std::this_thread::sleep_for (std::chrono::milliseconds (1)); // appears without the message loop running

    EXPECT_NE (simulator.audioService().ostrelDevice(), 0u);
    EXPECT_GE (Clock::now() - start, std::chrono::milliseconds (150));
}

TEST (SimulatedPlatform, TwoHandlesOfTheSameDeviceAreTheSameDeviceAndAForeignSenderIsNotTheHandle)
{
    sim::SimulatedPlatform simulator;
    std::vector<platform::HidDeviceRef> handles;
    std::vector<std::unique_ptr<platform::HidManager>> managers;

    for (int i = 0; i < 2; ++i)
    {
        managers.push_back (simulator.createHidManager());
        managers.back()->setDeviceMatchingCallback ([&] (int, platform::HidDeviceRef d) { handles.push_back (d); });
        managers.back()->schedule (platform::RunLoop::main());
        managers.back()->open();
    }

    ASSERT_TRUE (dispatchUntil ([&] { return handles.size() == 2; }));
    EXPECT_NE (handles[0], handles[1]);
    EXPECT_TRUE (handles[0]->sameDevice (*handles[1]));

    std::uint8_t buffer[64] = {};
    std::vector<std::pair<platform::HidDevice*, long>> reports;
    handles[0]->open();
    handles[0]->schedule (platform::RunLoop::main());
    handles[0]->setInputReportCallback (buffer, sizeof (buffer), [&] (int, platform::HidDevice* sender, platform::HidReportType, int, const std::uint8_t*, long n)
                                        { reports.push_back ({ sender, n }); });

    simulator.sendInputReport (std::vector<std::uint8_t> (70, 0xAB), true);
    simulator.sendInputReport (std::vector<std::uint8_t> (16, 0x01));
    ASSERT_TRUE (dispatchUntil ([&] { return reports.size() == 2; }));
    EXPECT_NE (reports[0].first, handles[0].get());
    EXPECT_EQ (reports[0].second, 70);
    EXPECT_EQ (reports[1].first, handles[0].get());
    EXPECT_EQ (buffer[63], 0xAB) << "a long report fills the buffer and no more";

    // The closed handle no longer hears reports; the other was never opened.
    handles[0]->close();
    simulator.sendInputReport (std::vector<std::uint8_t> (32, 0));
    dispatchUntil ([] { return false; }, 30);
    EXPECT_EQ (reports.size(), 2u);
}
