#include "support/SimulatedPanelFixture.h"

#include "support/Dispatch.h"

#include <algorithm>
#include <cstdlib>

SimulatedPanelFixture::SimulatedPanelFixture (bool plugged) : pluggedAtStart (plugged)
{
    configFolder.getFile().createDirectory();
    ::setenv ("XDG_CONFIG_HOME", configFolder.getFile().getFullPathName().toRawUTF8(), 1);

    sim::SimulatedPlatformOptions options;
    options.pluggedAtStart = pluggedAtStart;
    simulated = std::make_unique<sim::SimulatedPlatform> (options);
}

SimulatedPanelFixture::~SimulatedPanelFixture()
{
    thePanel.reset();
    configFolder.getFile().deleteRecursively();
}

void SimulatedPanelFixture::SetUp()
{
    // The panel's dialog windows need an X server (the test runner gives each test one).
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs a display";
}

MainComponent& SimulatedPanelFixture::panel()
{
    if (thePanel == nullptr)
        thePanel = std::make_unique<MainComponent> (*simulated);

    return *thePanel;
}

void SimulatedPanelFixture::runFor (int milliseconds)
{
    dispatchFor (milliseconds);
}

juce::File SimulatedPanelFixture::settingsFile() const
{
    return configFolder.getFile().getChildFile ("Ostrel").getChildFile ("Ostrel.settings");
}

void SimulatedPanelFixture::noteNewReports()
{
    // Times first: a report arriving in between is left for the next look.
    const auto times = simulated->receivedOutputReportTimes();
    const auto received = simulated->receivedOutputReports();
    const auto known = std::min (times.size(), received.size());

    for (auto i = reportsKnown; i < known; ++i)
        noted.push_back ({ received[i], times[i] });

    reportsKnown = known;
}

bool SimulatedPanelFixture::runUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const auto end = now() + timeoutMilliseconds;

    for (;;)
    {
        noteNewReports();

        if (condition())
            return true;

        if (now() >= end)
            return false;

        runFor (1);
    }
}

void SimulatedPanelFixture::runNoting (int milliseconds)
{
    runUntil ([] { return false; }, milliseconds);
}

void SimulatedPanelFixture::forgetReports()
{
    noteNewReports();
    noted.clear();
}

std::vector<SimulatedPanelFixture::SeenReport> SimulatedPanelFixture::reportsStarting (std::uint8_t first, std::uint8_t second) const
{
    std::vector<SeenReport> matching;

    for (const auto& report : noted)
        if (report.bytes.size() >= 2 && report.bytes[0] == first && report.bytes[1] == second)
            matching.push_back (report);

    return matching;
}

std::vector<SimulatedPanelFixture::SeenReport> SimulatedPanelFixture::controlReports() const
{
    return reportsStarting (0x11, 0x50);
}

std::vector<SimulatedPanelFixture::SeenReport> SimulatedPanelFixture::statusRequests() const
{
    return reportsStarting (0x00, 0x51);
}

bool SimulatedPanelFixture::waitForRestore()
{
    auto& p = panel();
    return runUntil ([&p] { return p.lineButton->isVisible(); }, 4000);
}

bool SimulatedPanelFixture::unplugAndWait()
{
    auto& p = panel();
    simulated->unplug();
    return runUntil ([&p] { return p.hidLink() == nullptr; }, 2000);
}

void SimulatedPanelFixture::settle()
{
    runNoting (500);
}

std::vector<std::uint8_t> SimulatedPanelFixture::controlBytes (int input, int phantom, int loopback)
{
    std::vector<std::uint8_t> bytes { 0x11, 0x50, std::uint8_t (input), std::uint8_t (phantom), std::uint8_t (loopback & 0xFF) };
    bytes.resize (16, 0);
    return bytes;
}

void SimulatedPanelFixture::writeSettingsFile (const juce::String& text) const
{
    const auto file = settingsFile();
    file.getParentDirectory().createDirectory();
    file.replaceWithText (text);
}

juce::String SimulatedPanelFixture::settingsXml (std::initializer_list<std::pair<const char*, const char*>> values)
{
    juce::XmlElement root ("PROPERTIES");

    for (const auto& [name, value] : values)
    {
        auto* element = root.createNewChildElement ("VALUE");
        element->setAttribute ("name", name);
        element->setAttribute ("val", value);
    }

    return root.toString();
}

MainComponent& SimulatedPanelFixture::restoredPanel()
{
    auto& p = panel();
    EXPECT_TRUE (waitForRestore());
    settle();
    forgetReports();
    return p;
}

void SimulatedPanelFixture::expectOneReportAfter (double since, const std::vector<std::uint8_t>& bytes) const
{
    expectOneReportAfter (since, since, bytes);
}

void SimulatedPanelFixture::expectOneReportAfter (double since, double messageThreadFreeAt,
                                                  const std::vector<std::uint8_t>& bytes) const
{
    const auto sent = controlReports();
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0].bytes, bytes);
    EXPECT_GE (sent[0].atMilliseconds - since, 100.0);
    // A timer that came due while the message thread was busy runs once it is free.
    const auto timerStartedAt = std::max (since, messageThreadFreeAt - 100.0);
    EXPECT_LE (sent[0].atMilliseconds - timerStartedAt, withSlack (160.0));
}
