/*
 * Runs a PanelRuntime on a simulated interface and records the output reports that tests wait for
 * and check. The runtime is made by the first call of runtime(), so a settings file has to be
 * written before that. Waiting goes through runUntil, which alternates between copying new reports
 * into noted and running the message loop for a millisecond. The report checks read only noted, so
 * time spent in runFor alone shows them nothing new.
 */
#include "support/SimulatedRuntimeFixture.h"

#include "support/Dispatch.h"

#include <algorithm>
#include <cstdlib>

SimulatedRuntimeFixture::SimulatedRuntimeFixture (bool plugged) : pluggedAtStart (plugged)
{
    // juce::TemporaryFile only chooses a path, so the folder is made here. The variable must be
    // set before the runtime exists for its settings to land in this folder.
    configFolder.getFile().createDirectory();
    ::setenv ("XDG_CONFIG_HOME", configFolder.getFile().getFullPathName().toRawUTF8(), 1);

    sim::SimulatedPlatformOptions options;
    options.pluggedAtStart = pluggedAtStart;
    simulated = std::make_unique<sim::SimulatedPlatform> (options);
}

SimulatedRuntimeFixture::~SimulatedRuntimeFixture()
{
    // Within a destructor this reaches this class's own destroyRuntime and no override, so a
    // derived fixture must itself release whatever uses the runtime. The runtime ends before its
    // settings folder is deleted.
    destroyRuntime();
    configFolder.getFile().deleteRecursively();
}

PanelRuntime& SimulatedRuntimeFixture::runtime()
{
    if (theRuntime == nullptr)
    {
        theRuntime = std::make_unique<PanelRuntime> (*simulated);
        // theRuntime is already set here, so an override that calls runtime() gets this object and
        // does not make a second one.
        beforeStart (*theRuntime);
        theRuntime->start();
    }

    return *theRuntime;
}

void SimulatedRuntimeFixture::runFor (int milliseconds)
{
    dispatchFor (milliseconds);
}

juce::File SimulatedRuntimeFixture::settingsFile() const
{
    return configFolder.getFile().getChildFile ("Ostrel").getChildFile ("Ostrel.settings");
}

void SimulatedRuntimeFixture::noteNewReports()
{
    // Times first: a report arriving in between is left for the next look.
    const auto times = simulated->device().receivedOutputReportTimes();
    const auto received = simulated->device().receivedOutputReports();
    // With 5 times and 6 reports, 5 pairs are noted and reportsKnown becomes 5; the sixth is taken
    // next time.
    const auto known = std::min (times.size(), received.size());

    for (auto i = reportsKnown; i < known; ++i)
        noted.push_back ({ received[i], times[i] });

    reportsKnown = known;
}

bool SimulatedRuntimeFixture::runUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const auto end = now() + timeoutMilliseconds;

    for (;;)
    {
        // Noting first lets the condition look at controlReports(). The condition is tested before
        // the clock, so even a timeout of 0 checks it once.
        noteNewReports();

        if (condition())
            return true;

        if (now() >= end)
            return false;

        runFor (1);
    }
}

void SimulatedRuntimeFixture::runNoting (int milliseconds)
{
    runUntil ([] { return false; }, milliseconds);
}

void SimulatedRuntimeFixture::forgetReports()
{
    // Takes in what has already arrived before clearing; otherwise the next look would note those
    // reports as new.
    noteNewReports();
    noted.clear();
}

std::vector<SimulatedRuntimeFixture::SeenReport> SimulatedRuntimeFixture::reportsStarting (std::uint8_t first, std::uint8_t second) const
{
    std::vector<SeenReport> matching;

    for (const auto& report : noted)
        if (report.bytes.size() >= 2 && report.bytes[0] == first && report.bytes[1] == second)
            matching.push_back (report);

    return matching;
}

std::vector<SimulatedRuntimeFixture::SeenReport> SimulatedRuntimeFixture::controlReports() const
{
    return reportsStarting (0x11, 0x50);
}

std::vector<SimulatedRuntimeFixture::SeenReport> SimulatedRuntimeFixture::statusRequests() const
{
    return reportsStarting (0x00, 0x51);
}

bool SimulatedRuntimeFixture::waitForRestore()
{
    auto& r = runtime();
    return runUntil ([&r] { return r.state().values().inputsShown(); }, 4000);
}

bool SimulatedRuntimeFixture::unplugAndWait()
{
    // Fetched before unplugging because this call may make and start the runtime, which should see
    // the interface leave.
    auto& r = runtime();
    simulated->unplug();
    return runUntil ([&r] { return r.hidLink() == nullptr; }, 2000);
}

void SimulatedRuntimeFixture::settle()
{
    runNoting (500);
}

std::vector<std::uint8_t> SimulatedRuntimeFixture::controlBytes (int input, int phantom, int loopback)
{
    // The mask turns a loopback of -1 into the byte FF.
    std::vector<std::uint8_t> bytes { 0x11, 0x50, std::uint8_t (input), std::uint8_t (phantom), std::uint8_t (loopback & 0xFF) };
    bytes.resize (16, 0);
    return bytes;
}

void SimulatedRuntimeFixture::writeSettingsFile (const juce::String& text) const
{
    const auto file = settingsFile();
    file.getParentDirectory().createDirectory();
    file.replaceWithText (text);
}

juce::String SimulatedRuntimeFixture::settingsXml (std::initializer_list<std::pair<const char*, const char*>> values)
{
    // XmlElement escapes characters such as & and quotes in the values, which would break text
    // joined by hand.
    juce::XmlElement root ("PROPERTIES");

    for (const auto& [name, value] : values)
    {
        auto* element = root.createNewChildElement ("VALUE");
        element->setAttribute ("name", name);
        element->setAttribute ("val", value);
    }

    return root.toString();
}

PanelRuntime& SimulatedRuntimeFixture::restoredRuntime()
{
    auto& r = runtime();
    // The order matters: the restore's own reports arrive while settle runs and are forgotten only
    // afterwards, so they don't count in the test. A failed wait is recorded, but the test goes
    // on.
    EXPECT_TRUE (waitForRestore());
    settle();
    forgetReports();
    return r;
}

void SimulatedRuntimeFixture::expectOneReportAfter (double since, const std::vector<std::uint8_t>& bytes) const
{
    expectOneReportAfter (since, since, bytes);
}

void SimulatedRuntimeFixture::expectOneReportAfter (double since, double messageThreadFreeAt,
                                                  const std::vector<std::uint8_t>& bytes) const
{
    const auto sent = controlReports();
    // ASSERT leaves the function here, so sent[0] is never read from an empty list.
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0].bytes, bytes);
    EXPECT_GE (sent[0].atMilliseconds - since, 100.0);
    // A timer that came due while the message thread was busy runs once it is free.
    const auto timerStartedAt = std::max (since, messageThreadFreeAt - 100.0);
    // For a gesture at 1000 ms and a thread free at 1300, the start counts as 1200 and the report
    // may come until 1360, before slack. With the thread free at 1050 the start stays 1000.
    EXPECT_LE (sent[0].atMilliseconds - timerStartedAt, withSlack (160.0));
}
