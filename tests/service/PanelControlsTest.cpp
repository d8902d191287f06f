/*
 * Drives PanelControls over a PanelRuntime on a simulated interface and checks what the setters
 * return and what follows from them. An empty outcome means the write was accepted; a filled one
 * carries an error name and a message. The refusal tests run a table of writes and compare the
 * panel's values with a snapshot taken beforehand. The remaining tests follow accepted writes to
 * the control report, the saved settings, or the volume and mute events in the simulator's log.
 */
#include "bus/BusNames.h"
#include "service/PanelControls.h"
#include "support/SimulatedRuntimeFixture.h"

#include <cmath>

namespace
{
// The tests call restoredRuntime, which waits for the restore that follows an arrival, so the
// interface is plugged in from the start.
class PanelControlsTest : public SimulatedRuntimeFixture
{
protected:
    PanelControlsTest() : SimulatedRuntimeFixture (true) {}
};

// Relies on the base fixture's default of plugged = false.
class UnpluggedControlsTest : public SimulatedRuntimeFixture
{
};

struct Write
{
    const char* what;
    std::function<PanelControls::Outcome (PanelControls&)> write;
    // Compared by content through EXPECT_STREQ, so it need not be the same pointer as the
    // outcome's.
    const char* error;
};
} // namespace

// Each refusal leaves the panel, the host and the interface as they were.
TEST_F (PanelControlsTest, EveryRefusalIsNamedAndChangesNothing)
{
    auto& r = restoredRuntime();
    PanelControls controls (r);
    auto& service = simulator().audio();
    const auto ostrel = service.ostrelDevice();
    const auto shown = controls.values();
    const auto volumes = service.values (ostrel)->outputVolumes;
    const auto settingsBefore = r.settings().getAllProperties().size();
    // A precondition of the +48V row: with MIC selected the same call is accepted, as
    // AWriteIsTheGestureWithItsReportAndSaving shows.
    ASSERT_EQ (shown.input, "line");

    using namespace busName::error;
    // The volume rows break one rule each and otherwise use a valid -12 dB, so the refusal comes
    // from the rule under test. NaN needs its own row because it compares false with both bounds,
    // and a check for "below or above" alone would let it through.
    const Write refused[] = {
        { "+48V with LINE", [] (PanelControls& c) { return c.setPhantom (true); }, phantomNeedsMic },
        { "an input that is none", [] (PanelControls& c) { return c.setInput ("microphone"); }, unknownValue },
        { "the loopback none", [] (PanelControls& c) { return c.setLoopback ("none"); }, unknownValue },
        { "a volume below -45 dB", [] (PanelControls& c) { return c.setVolume ({ -46.0, -12.0 }); }, outOfRange },
        { "a volume above 0 dB", [] (PanelControls& c) { return c.setVolume ({ -12.0, 0.5 }); }, outOfRange },
        { "a volume that is no number", [] (PanelControls& c) { return c.setVolume ({ std::nan (""), -12.0 }); }, outOfRange },
        { "one volume", [] (PanelControls& c) { return c.setVolume ({ -12.0 }); }, outOfRange },
        { "three volumes", [] (PanelControls& c) { return c.setVolume ({ -12.0, -12.0, -12.0 }); }, outOfRange },
        { "a rate the menu lacks", [] (PanelControls& c) { return c.setSampleRate (12345); }, rateNotOffered },
        { "no rate", [] (PanelControls& c) { return c.setSampleRate (0); }, rateNotOffered },
    };

    forgetReports();
    for (const auto& [what, write, error] : refused)
    {
        const auto outcome = write (controls);
        ASSERT_TRUE (outcome.has_value()) << what;
        EXPECT_STREQ (outcome->error, error) << what;
        EXPECT_FALSE (outcome->message.empty()) << what;
        EXPECT_EQ (controls.values(), shown) << what;
    }

    // A control report leaves on a 100 ms timer. Looking at once would find nothing even if a
    // refused write had started that timer, so 300 ms pass first.
    runNoting (300);
    EXPECT_TRUE (controlReports().empty());
    EXPECT_EQ (service.values (ostrel)->outputVolumes, volumes);
    EXPECT_EQ (r.settings().getAllProperties().size(), settingsBefore) << "nothing saved";
}

TEST_F (UnpluggedControlsTest, WithoutAnInterfaceEveryControlIsRefused)
{
    auto& r = runtime();
    PanelControls controls (r);

    using busName::error::noInterface;
    const Write refused[] = {
        { "input", [] (PanelControls& c) { return c.setInput ("mic"); }, noInterface },
        { "phantom", [] (PanelControls& c) { return c.setPhantom (false); }, noInterface },
        { "loopback", [] (PanelControls& c) { return c.setLoopback ("hardware"); }, noInterface },
        { "volume", [] (PanelControls& c) { return c.setVolume ({ -12.0, -12.0 }); }, noInterface },
        { "mute", [] (PanelControls& c) { return c.setMute (true); }, noInterface },
        { "rate", [] (PanelControls& c) { return c.setSampleRate (48000); }, noInterface },
    };

    const auto shown = controls.values();
    for (const auto& [what, write, error] : refused)
    {
        const auto outcome = write (controls);
        ASSERT_TRUE (outcome.has_value()) << what;
        EXPECT_STREQ (outcome->error, error) << what;
        EXPECT_EQ (controls.values(), shown) << what;
    }
    EXPECT_TRUE (simulator().device().receivedOutputReports().empty());
}

// The writes are the gestures: MIC then +48V give one report after the click's timer.
TEST_F (PanelControlsTest, AWriteIsTheGestureWithItsReportAndSaving)
{
    auto& r = restoredRuntime();
    PanelControls controls (r);

    const auto chosenAt = now();
    // MIC has to come first, since +48V is refused while LINE is selected.
    EXPECT_FALSE (controls.setInput ("mic"));
    EXPECT_FALSE (controls.setPhantom (true));
    EXPECT_FALSE (controls.setPhantom (true)) << "asking again for what is so is no refusal";
    EXPECT_EQ (controls.values().input, "mic");
    EXPECT_TRUE (controls.values().phantom);
    // The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ (r.settings().getIntValue ("phantom_power", -1), 1);

    runNoting (300);
    // Both changes fall within one timer period and must leave as a single report: 11 50 01 01 01
    // and eleven zero bytes. The delay is counted from chosenAt, taken before the first write.
    expectOneReportAfter (chosenAt, controlBytes (1, 1, 1));
}

TEST_F (PanelControlsTest, AVolumeGoesToTheFadersStepAndOnlyAFaderThatMovesWrites)
{
    auto& r = restoredRuntime();
    PanelControls controls (r);
    auto& service = simulator().audio();
    const auto ostrel = service.ostrelDevice();
    const auto rightBefore = r.state().values().volumes[1];

    // -10 dB is not a fader step and lands on -9, in the interface's volume as well as in the
    // panel's. The right channel gets its present value, so only the left is asked to move.
    EXPECT_FALSE (controls.setVolume ({ -10.0, rightBefore }));
    EXPECT_EQ (service.values (ostrel)->outputVolumes[0], -9.0f);
    EXPECT_EQ (controls.values().volume[0], -9.0);

    // Moving a fader unmutes, as a drag does.
    EXPECT_FALSE (controls.setMute (true));
    EXPECT_TRUE (*service.values (ostrel)->outputMute);
    // Marks the end of the log, so that only events of the next call are compared.
    const auto mark = simulator().logEvents().size();
    EXPECT_FALSE (controls.setVolume ({ -9.0, -45.0 }));
    const auto events = simulator().logEvents();
    const std::vector<std::string> written (events.begin() + (std::ptrdiff_t) mark, events.end());
    // The left fader already stands at -9, so it writes no event. The log numbers channels from 1,
    // which makes the right one "volume 2". The whole list is compared, so the unmute must also
    // come after the volume.
    EXPECT_EQ (written, (std::vector<std::string> { "volume 2 -45", "mute 0" }));
}
