/*
 * Takes a simulated panel through losses of the interface and checks what it sends and shows. Each
 * stage function brings the panel to one moment of its work, unplugs there and returns the time of
 * the removal; one shared test body then compares the noted control reports with that time, plugs
 * the interface in again and expects the selection saved by an earlier click. A second fixture
 * removes the host's audio devices alone and checks that control reports still go out over the HID
 * link.
 */
#include "device/HidLink.h"
#include "support/SimulatedPanelFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Declared ahead because the two types need each other: the case's function takes the fixture by
// reference, and the fixture's base is built on the case type.
class VanishingInterfaceTest;

/** The interface vanishing at each stage of the panel's work: the panel lets go of it, sends nothing
    more, and takes it up again with the selection saved last when it returns. */
struct VanishCase
{
    const char* name;
    /** Brings the panel to the stage and unplugs the interface there; returns when it did. */
    std::function<double (VanishingInterfaceTest&)> vanish;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// VanishCase; without it, a failure would print the parameter as raw bytes.
void PrintTo (const VanishCase& c, std::ostream* os)
{
    *os << c.name;
}

// The stage functions are lambdas outside the class, so the inherited helpers they call are made
// public here.
class VanishingInterfaceTest : public SimulatedPanelFixture, public testing::WithParamInterface<VanishCase>
{
protected:
    VanishingInterfaceTest() : SimulatedPanelFixture (true) {}

public:
    using SimulatedPanelFixture::runFor;
    using SimulatedPanelFixture::runUntil;
    using SimulatedPanelFixture::simulator;
    using SimulatedPanelFixture::runtime;

    /** The restored panel some time after a click on MIC, which saves MIC. */
    MainComponent& afterChoosingMic (int milliseconds)
    {
        auto& p = restoredPanel();
        // triggerClick only posts the click; it is handled while runFor runs the message loop, so
        // the time given also has to cover the handling that saves MIC.
        button ("mic").triggerClick();
        runFor (milliseconds);
        return p;
    }

    /** Unplugs, waits until the panel let go, and plugs again with the audio devices that late. */
    void replugWithAudioDelay (int delayMs)
    {
        panel();
        simulator().unplug();
        runUntil ([this] { return runtime().hidLink() == nullptr; }, 2000);
        simulator().setAudioDelayMs (delayMs);
        simulator().plug();
    }
};

double unplugNow (sim::SimulatedPlatform& simulator)
{
    // Read before the removal, so the returned moment is never later than the unplugging itself.
    // The test's extra 1 ms covers the small gap between the two.
    const auto at = SimulatedPanelFixture::now();
    simulator.unplug();
    return at;
}

TEST_P (VanishingInterfaceTest, LetsGoSendsNothingMoreAndRestoresOnReturn)
{
    panel();
    const auto goneAt = GetParam().vanish (*this);

    ASSERT_TRUE (runUntil ([&] { return runtime().hidLink() == nullptr; }, 2000));
    // Runs well past the 100 ms that lie between a click and its control report, so a timer left
    // over from the click would show itself here.
    runNoting (400);
    EXPECT_FALSE (button ("mute").isVisible());
    EXPECT_FALSE (runtime().hasInterface());

    // Reports from before the removal are legitimate and pass: a click 600 ms before the
    // unplugging has already had its report sent. Only the times matter here, not the number of
    // reports.
    for (const auto& report : controlReports())
        EXPECT_LT (report.atMilliseconds, goneAt + 1.0) << "a control report reached a vanished interface";

    // Dropping the earlier reports makes index 0 below the first report after the return.
    forgetReports();
    simulator().plug();
    ASSERT_TRUE (waitForRestore());
    runNoting (300);
    EXPECT_TRUE (button ("mute").isVisible());
    ASSERT_TRUE (runtime().hidLink() != nullptr && runtime().hidLink()->isOpen());
    ASSERT_FALSE (controlReports().empty());
    EXPECT_EQ (controlReports()[0].bytes, controlBytes (1, 0, 1)) << "MIC was saved by the click before the first removal";
}

INSTANTIATE_TEST_SUITE_P (
    Stages,
    VanishingInterfaceTest,
    testing::Values (
        VanishCase { "DuringTheAudioDeviceSearch",
                     [] (VanishingInterfaceTest& fixture)
                     {
                         fixture.afterChoosingMic (50);
                         fixture.replugWithAudioDelay (400);
                         // The audio devices are due 400 ms after the plugging, so 150 ms later
                         // the panel is still without them when the interface goes.
                         fixture.runFor (150);
                         const auto at = unplugNow (fixture.simulator());
                         // Set back after the removal, so that the test body's own plug() brings
                         // the audio devices without the 400 ms delay.
                         fixture.simulator().setAudioDelayMs (0);
                         return at;
                     } },
        VanishCase { "BetweenArrivalAndRestore",
                     [] (VanishingInterfaceTest& fixture)
                     {
                         fixture.afterChoosingMic (50);
                         fixture.replugWithAudioDelay (0);
                         fixture.runUntil ([&] { return fixture.runtime().hidLink() != nullptr; }, 2000);
                         fixture.runFor (1000);
                         return unplugNow (fixture.simulator());
                     } },
        VanishCase { "BetweenAClickAndItsControlReport",
                     [] (VanishingInterfaceTest& fixture)
                     {
                         // 30 ms is enough to handle the click but falls short of the 100 ms timer
                         // that sends its report, so the removal comes between the two.
                         fixture.afterChoosingMic (30);
                         return unplugNow (fixture.simulator());
                     } },
        VanishCase { "WhileWaitingForAReport",
                     [] (VanishingInterfaceTest& fixture)
                     {
                         fixture.afterChoosingMic (600);
                         return unplugNow (fixture.simulator());
                     } },
        VanishCase { "WhileTheAboutWindowIsOpen",
                     [] (VanishingInterfaceTest& fixture)
                     {
                         auto& p = fixture.afterChoosingMic (600);
                         double at = 0;
                         // Both timers are started before the command, because this stage counts
                         // on the command returning only when the window closes: the unplugging
                         // runs at about 200 ms inside the modal loop, and the second timer ends
                         // that loop at about 700 ms. The lambdas refer to locals and at is
                         // returned straight afterwards, so an early return would give 0.
                         juce::Timer::callAfterDelay (200, [&] { at = unplugNow (fixture.simulator()); });
                         juce::Timer::callAfterDelay (700, [&] { p.builtAboutWindow().exitModalState (0); });
                         p.commandManager().invokeDirectly (PanelCommands::about, false);
                         return at;
                     } }),
    [] (const testing::TestParamInfo<VanishCase>& instance) { return std::string (instance.param.name); });

//==============================================================================
class HostAudioAwayTest : public SimulatedPanelFixture
{
protected:
    HostAudioAwayTest() : SimulatedPanelFixture (true) {}
};

TEST_F (HostAudioAwayTest, TheInterfaceKeepsBeingControlledWhileItsAudioDevicesAreGone)
{
    auto& p = restoredPanel();
    auto& service = simulator().audio();

    service.unplugOstrel();
    runFor (100);

    // Whatever touches the host audio device now finds none, and the device's own controls go on.
    fader (0).setValue (-12.0, juce::sendNotificationSync);
    button ("mute").triggerClick();
    p.commandManager().invokeDirectly (PanelCommands::rate48000, false);
    // Taken after the fader, mute and sample rate actions. The check below still expects a single
    // control report, the one for HI-Z (code 2), so those three must not add any of their own.
    const auto clickedAt = now();
    button ("hiz").triggerClick();
    runNoting (400);
    expectOneReportAfter (clickedAt, controlBytes (2, 0, 1));

    service.plugOstrel (0);
    runFor (100);
    forgetReports();
    const auto againAt = now();
    button ("mic").triggerClick();
    runNoting (400);
    expectOneReportAfter (againAt, controlBytes (1, 0, 1));
    EXPECT_TRUE (runtime().hidLink() != nullptr && runtime().hidLink()->isOpen());
}
} // namespace
