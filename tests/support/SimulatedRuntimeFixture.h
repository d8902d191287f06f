#pragma once

#include "host/sim/SimulatedPlatform.h"
#include "runtime/PanelRuntime.h"
#include "support/Dispatch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

/** The panel's runtime on a fresh simulated interface, with settings in a folder of the test's own;
    no window. */
class SimulatedRuntimeFixture : public testing::Test
{
public:
    static double now() { return juce::Time::getMillisecondCounterHiRes(); }
    /** A control report as the device receives it: 11 50 input phantom loopback, zero-padded to 16. */
    static std::vector<std::uint8_t> controlBytes (int input, int phantom, int loopback);
    /** A settings document holding the given names and values. */
    static juce::String settingsXml (std::initializer_list<std::pair<const char*, const char*>> values);

protected:
    explicit SimulatedRuntimeFixture (bool plugged = false);
    ~SimulatedRuntimeFixture() override;

    /** Made and started the first time it is asked for. */
    PanelRuntime& runtime();
    /** Between the runtime's making and its start: where what shows it starts listening. */
    virtual void beforeStart (PanelRuntime&) {}
    /** Destroys the runtime, as the application does when it quits. */
    virtual void destroyRuntime() { theRuntime.reset(); }
    sim::SimulatedPlatform& simulator() { return *simulated; }

    /** Runs the message loop for the given time. */
    static void runFor (int milliseconds);

    /** An output report to the interface and when the interface received it. */
    struct SeenReport
    {
        std::vector<std::uint8_t> bytes;
        double atMilliseconds;
    };

    /** Runs the message loop in slices of a millisecond until the condition holds or the time is up,
        noting when each output report to the interface appears. True when the condition held. */
    bool runUntil (const std::function<bool()>& condition, int timeoutMilliseconds);
    /** The same for a fixed time. */
    void runNoting (int milliseconds);
    /** Forgets the reports noted so far; later ones are noted from here on. */
    void forgetReports();
    /** The control reports (11 50 ...) and status requests (00 51 ...) noted since forgetReports. */
    std::vector<SeenReport> controlReports() const;
    std::vector<SeenReport> statusRequests() const;
    /** Exactly one control report noted, with these bytes, a 100 ms timer after the given moment. Where the
        gesture kept the message thread busy (a window opened), the timer's lateness is counted from when
        it was free again. */
    void expectOneReportAfter (double since, const std::vector<std::uint8_t>& bytes) const;
    void expectOneReportAfter (double since, double messageThreadFreeAt, const std::vector<std::uint8_t>& bytes) const;

    /** Waits (up to 4 s) for the restore that follows an arrival: the input buttons show again. */
    bool waitForRestore();
    /** The runtime once restored from its settings, with nothing in flight and no report noted yet. */
    PanelRuntime& restoredRuntime();
    /** Unplugs the interface and waits (up to 2 s) until the runtime has let go of it. */
    bool unplugAndWait();
    /** Lets the restore's follow-ups (reports, the device's answer, the button update) pass. */
    void settle();

    juce::File settingsFile() const;
    /** Writes the settings file the runtime will read (call before runtime()). */
    void writeSettingsFile (const juce::String& text) const;

private:
    void noteNewReports();
    std::vector<SeenReport> reportsStarting (std::uint8_t first, std::uint8_t second) const;

    std::vector<SeenReport> noted;
    std::size_t reportsKnown = 0;
    bool pluggedAtStart;
    juce::TemporaryFile configFolder;
    std::unique_ptr<sim::SimulatedPlatform> simulated;
    std::unique_ptr<PanelRuntime> theRuntime;
};
