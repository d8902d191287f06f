/*
 * Runs a whole PanelRuntime against a simulated computer, with a HID device that keeps the output
 * reports it receives and an audio service whose values the tests read or change as the host
 * would. Calls on the runtime are followed to the report or audio value they cause, and changes in
 * the simulator back to the runtime's state. Arrivals and notices take time to come through, so
 * tests run for a while or until a condition holds before checking. One fixture starts with the
 * interface plugged in, the other without it.
 */
#include <gtest/gtest.h>

#include "device/HidLink.h"
#include "support/SimulatedRuntimeFixture.h"

namespace
{
std::vector<std::uint8_t> report (std::initializer_list<std::uint8_t> start)
{
    std::vector<std::uint8_t> bytes (start);
    // Reports are compared whole, so the bytes a test does not name have to be there as zeros.
    bytes.resize (16, 0);
    return bytes;
}

/** Counts the state's changes, as a window showing it would see them. */
struct ChangeCount : PanelState::Listener
{
    void panelStateChanged (const PanelValues&) override { ++changes; }
    int changes = 0;
};

class PluggedRuntimeTest : public SimulatedRuntimeFixture
{
protected:
    PluggedRuntimeTest() : SimulatedRuntimeFixture (true) {}

    /** The runtime once the interface's HID device arrived and its link is open. */
    PanelRuntime& connectedRuntime()
    {
        auto& r = runtime();
        // hidLink() is null until the device has arrived, so it is tested before isOpen(). This is
        // an EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE (runUntil ([&] { return r.hidLink() != nullptr && r.hidLink()->isOpen(); }, 3000));
        return r;
    }
};

TEST_F (PluggedRuntimeTest, AResumeAsksTheInterfaceForItsSettingsOnce)
{
    connectedRuntime();
    ASSERT_TRUE (waitForRestore());
    settle();
    // Drops the reports of the arrival and its restore, so the counts below belong to the resume
    // alone.
    forgetReports();

    // While the computer slept the interface may have been set otherwise (another computer, a power cut).
    simulator().sleep();
    simulator().wake();
    runNoting (300);
    EXPECT_EQ (statusRequests().size(), 1u);
    EXPECT_TRUE (controlReports().empty()) << "a resume changes nothing on the interface";
}

TEST_F (PluggedRuntimeTest, TheArrivalAsksForTheStatusAndTakesTheHostsRate)
{
    auto& r = connectedRuntime();
    EXPECT_EQ (r.state().values().sampleRate, 48000.0);
    EXPECT_FALSE (r.state().values().inputsShown());

    EXPECT_TRUE (runUntil ([&]
                           {
                               // Searches all reports received so far, since the request need not
                               // be the latest one when the check runs.
                               for (const auto& sent : simulator().device().receivedOutputReports())
                                   if (sent == report ({ 0x00, 0x51 }))
                                       return true;
                               return false;
                           },
                           1000));
}

TEST_F (PluggedRuntimeTest, AControlReportCarriesTheSelection)
{
    auto& r = connectedRuntime();
    // Set directly in the state, so neither the input rules nor the saving take part, only the way
    // from state to report.
    r.state().change ([] (PanelValues& v)
                      {
                          v.input = InputSource::mic;
                          v.phantomPower = true;
                          v.loopback = Loopback::virtualPair;
                      });

    // Fired by hand in place of the 100 ms wait.
    r.controller().timerFired (sendControlTimer);

    ASSERT_FALSE (simulator().device().receivedOutputReports().empty());
    // The last three bytes named are MIC, +48V on and the virtual pair, each coded as 1.
    EXPECT_EQ (simulator().device().receivedOutputReports().back(), report ({ 0x11, 0x50, 0x01, 0x01, 0x01 }));
}

// A verb from a script takes the same way as the click: the rules, the saving and the report 100 ms later.
TEST_F (PluggedRuntimeTest, ChoosingMicSavesItAndSendsOneReportAfterItsTimer)
{
    auto& r = restoredRuntime();
    ChangeCount seen;
    r.state().addListener (&seen);

    // Taken before the choice, so the delay measured from it cannot come out shorter than the real
    // one.
    const auto chosenAt = now();
    r.chooseInput (InputSource::mic);

    EXPECT_EQ (r.state().values().input, InputSource::mic);
    EXPECT_EQ (seen.changes, 1);
    // The default of -1 cannot be mistaken for a saved input, whose codes start at 0.
    EXPECT_EQ (r.settings().getIntValue ("input_select", -1), 1);
    runNoting (300);
    expectOneReportAfter (chosenAt, controlBytes (1, 0, 1));
    // The listener lives in this function while the runtime belongs to the fixture, so it has to
    // be taken off before the test returns.
    r.state().removeListener (&seen);
}

TEST_F (PluggedRuntimeTest, AVolumeAndAMuteGoToTheHostAtOnce)
{
    auto& r = restoredRuntime();
    auto& service = simulator().audio();
    const auto ostrel = service.ostrelDevice();

    r.setVolume (1, -21.0);
    // The runtime counts channels from 0, so this is the right one. -21 is exact as a float, which
    // makes plain equality work.
    EXPECT_EQ (service.values (ostrel)->outputVolumes[1], -21.0f);

    r.toggleMute();
    EXPECT_EQ (service.values (ostrel)->outputMute, true);
    EXPECT_TRUE (r.state().values().muted);
    EXPECT_TRUE (controlReports().empty()) << "volume and mute live in the audio device only";
}

TEST_F (PluggedRuntimeTest, WhatTheHostTellsOfTheInterfacesDeviceReachesTheStateAndOtherDevicesDoNot)
{
    auto& r = connectedRuntime();
    auto& service = simulator().audio();
    const auto ostrel = service.ostrelDevice();
    const auto other = service.addDevice ("Speakers", "Other Audio", 0, 2);

    // The audio service counts channels from 1: channel 1 of the interface ends up in volumes[0].
    // The other device gets -45 on channel 2, which would show in volumes[1] if its notice were
    // taken for the interface's.
    service.hostSetVolume (other, 2, -45.0f);
    service.hostSetVolume (ostrel, 1, -30.0f);
    service.hostSetMute (ostrel, true);
    service.hostSetRate (ostrel, 96000);

    // The rate was changed last, so once it is shown, the volume and mute told before it are
    // expected too.
    EXPECT_TRUE (runUntil ([&] { return r.state().values().sampleRate == 96000.0; }, 1000));
    EXPECT_EQ (r.state().values().volumes, (std::array<double, 2> { -30.0, -12.0 }));
    EXPECT_TRUE (r.state().values().muted);
    EXPECT_EQ (r.hostSampleRate(), 96000.0) << "the menu's tick";
}

TEST_F (PluggedRuntimeTest, RemovalLetsGoOfTheInterface)
{
    auto& r = connectedRuntime();

    simulator().unplug();
    ASSERT_TRUE (runUntil ([&] { return r.hidLink() == nullptr; }, 2000));
    runFor (200); // the USB device's removal after the HID node's

    EXPECT_FALSE (r.hasInterface());
    EXPECT_FALSE (r.state().values().connected);
    EXPECT_FALSE (r.state().values().sampleRate.has_value());
}

// The interface is absent until a test plugs it in.
class UnpluggedRuntimeTest : public SimulatedRuntimeFixture
{
};

TEST_F (UnpluggedRuntimeTest, WithoutAConnectionNothingIsSent)
{
    auto& r = runtime();
    runFor (50);

    r.chooseInput (InputSource::mic);
    // Both timers are fired directly, so the sends are really attempted and not just still
    // waiting.
    r.controller().timerFired (sendControlTimer);
    r.controller().timerFired (statusRequestTimer);

    EXPECT_EQ (r.hidLink(), nullptr);
    EXPECT_TRUE (simulator().device().receivedOutputReports().empty());
}

TEST_F (UnpluggedRuntimeTest, AfterTheRuntimeIsGoneNothingReachesIt)
{
    runtime();
    runFor (50);
    destroyRuntime();

    // Goes through the simulator's events with no runtime there: a callback left registered would
    // reach a destroyed object. The loop is run as well, so notices that were only queued get
    // delivered.
    simulator().plug();
    simulator().sleep();
    simulator().wake();
    runFor (300);
    simulator().unplug();
    runFor (100);

    EXPECT_TRUE (simulator().device().receivedOutputReports().empty());
}
} // namespace

namespace
{
TEST_F (UnpluggedRuntimeTest, ACardLeftOffIsOfferedItsDuplexProfileAndOnlyTheGestureSwitchesIt)
{
    auto& audio = simulator().audio();
    // As the checks below use them, profile 0 is the card switched off, 1 the duplex profile and 2
    // "Pro Audio".
    audio.hostSetProfile (0); // as the user left it, restored at the plug
    auto& r = runtime();
    // The waits below read this again and again, so it has to refer to the state's own values and
    // not to a copy.
    const auto& v = r.state().values();
    simulator().plug();

    ASSERT_TRUE (runUntil ([&] { return v.offeredCardProfile.isNotEmpty(); }, 2000));
    EXPECT_EQ (v.offeredCardProfile, "Analog Stereo Duplex");
    EXPECT_EQ (v.activeCardProfile, "") << "a card that is off has no profile to name";
    // Longer than the 2800 ms from an arrival to its restore, so a restore wrongly begun would
    // have sent its report by now.
    runNoting (3500);
    EXPECT_FALSE (r.hasInterface());
    EXPECT_TRUE (controlReports().empty()) << "no restore for an interface without its audio";
    EXPECT_EQ (audio.cards().at (0).activeProfile, 0) << "nothing switched without the gesture";

    r.switchCardProfile();
    // The card switches within the call, while the interface appears only some time later, hence
    // the wait that follows.
    EXPECT_EQ (audio.cards().at (0).activeProfile, 1);
    ASSERT_TRUE (runUntil ([&] { return r.hasInterface(); }, 2000));
    EXPECT_TRUE (waitForRestore());
    EXPECT_TRUE (v.offeredCardProfile.isEmpty());

    // Switched off in the sound settings while in use: the audio leaves, the offer comes back.
    audio.hostSetProfile (0);
    ASSERT_TRUE (runUntil ([&] { return ! r.hasInterface() && v.offeredCardProfile.isNotEmpty(); }, 2000));
    EXPECT_FALSE (v.connected);

    // "Pro Audio" makes a sink and a source too: the interface is back, with no offer.
    audio.hostSetProfile (2);
    ASSERT_TRUE (runUntil ([&] { return r.hasInterface(); }, 2000));
    EXPECT_TRUE (v.offeredCardProfile.isEmpty());
}
} // namespace
