/*
 * Drives a PanelController through gestures, host notices, status reports, arrivals and removals
 * on a clock that the tests move by hand, and checks what it writes, saves and shows.
 * RecordingOutputs stamps each write with the time held by ManualTimers, so one string compares
 * both content and moment. The fixture wires the two to the controller together with the state and
 * a property set, and advance() hands due timers to timerFired(). A test that calls restored()
 * starts at time 0 with the restore already done, so its expected times count from there.
 */
#include "runtime/PanelController.h"
#include "runtime/StoredPanelSettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
/** Notes every write with the moment it happened; the host takes what is written unless told not to. */
struct RecordingOutputs : PanelOutputs
{
    // The numbers are input, +48V and loopback. As the cases below expect them, inputs are 0 LINE,
    // 1 MIC, 2 HI-Z and 3 MIC/HI-Z, and loopback is 1 for the virtual pair and 0 for the hardware
    // pair: "settings 3 1 1" is MIC/HI-Z with +48V on the virtual pair.
    void sendSettingsReport (const DeviceSettings& s) override
    {
        note ("settings " + std::to_string (codeOf (s.input)) + " " + (s.phantomPower ? "1" : "0") + " "
              + std::to_string (codeOf (s.loopback)));
    }

    void sendStatusRequest() override { note ("status request"); }

    bool setOutputVolume (std::size_t channel, float decibels) override
    {
        // A stream prints -21 as "-21", where std::to_string would give "-21.000000".
        std::ostringstream text;
        text << "volume " << channel << " " << decibels;
        return note (text.str());
    }

    bool setOutputMute (bool muted) override { return note (muted ? "mute 1" : "mute 0"); }
    bool setSampleRate (double hertz) override { return note ("rate " + std::to_string ((int) hertz)); }

    // Records first and answers afterwards, so a write the host refuses still appears in the list.
    // The clock pointer is dereferenced without a check and must be set by then, which the
    // fixture's constructor does.
    bool note (const std::string& write)
    {
        writes.push_back (std::to_string ((int) *now) + " " + write);
        return hostTakes;
    }

    const double* now = nullptr;
    // The answer to volume, mute and rate writes; the settings report and the status request
    // return nothing.
    bool hostTakes = true;
    std::vector<std::string> writes;
};

/** The panel's timers on a clock the test moves. */
struct ManualTimers : PanelTimers
{
    // Deadlines are absolute, and starting a running timer replaces its deadline. The burst tests
    // depend on this: a 50 ms start at 30 moves a deadline of 50 to 80.
    void start (PanelTimer timer, int intervalMilliseconds) override { deadlines[timer] = now + intervalMilliseconds; }
    void stop (PanelTimer timer) override { deadlines.erase (timer); }

    double now = 0;
    // Holds running timers only; one that fired or was stopped has no entry, so an empty map means
    // nothing is pending.
    std::map<PanelTimer, double> deadlines;
};

class PanelControllerTest : public testing::Test
{
protected:
    PanelControllerTest() { outputs.now = &timers.now; }

    /** Moves the clock on by the given time, firing each timer at its deadline. */
    void advance (double milliseconds)
    {
        const auto until = timers.now + milliseconds;

        // The search begins afresh after each firing, because the controller may start or stop
        // timers in timerFired(). One advance (1000) thus reaches a write at 100 and another at
        // 150 even if the second timer is started only by the first.
        for (;;)
        {
            auto next = timers.deadlines.end();

            // Takes the earliest deadline, including one exactly at the end of the span. With
            // equal deadlines the strict comparison keeps the first in the map's order, so the
            // order of firing is the same on every run.
            for (auto t = timers.deadlines.begin(); t != timers.deadlines.end(); ++t)
                if (t->second <= until && (next == timers.deadlines.end() || t->second < next->second))
                    next = t;

            if (next == timers.deadlines.end())
                break;

            const auto timer = next->first;
            // The clock stands at the deadline during the call, so writes are stamped with it and
            // timers started there count from it.
            timers.now = next->second;
            // Erased before the call, as the controller may start the same timer again from within
            // it; erasing afterwards would lose the new deadline.
            timers.deadlines.erase (next);
            controller.timerFired (timer);
        }

        timers.now = until;
    }

    /** The interface arrived with the host at -12 dB, unmuted, at 48 kHz and the panel's settings
        restored from an empty file; nothing is pending or noted. */
    void restored()
    {
        // One fixture serves all cases of a loop, so the settings and hostTakes left by the case
        // before are put back first.
        settings.clear();
        outputs.hostTakes = true;
        controller.interfaceArrived (hostAtArrival);
        controller.linkOpened();
        // Outlasts the restore at 2800 ms and the reports that follow it.
        advance (5000);
        outputs.writes.clear();
        // Possible only because no deadline is left: one kept from before would now lie thousands
        // of milliseconds ahead.
        timers.now = 0;
    }

    std::string saved() const
    {
        // The input key stands for the whole selection: without it the answer is "nothing",
        // whatever the other two keys hold.
        if (! settings.containsKey (settingsKey::input))
            return "nothing";

        return (settings.getValue (settingsKey::input) + " " + settings.getValue (settingsKey::phantomPower) + " "
                + settings.getValue (settingsKey::loopback))
            .toStdString();
    }

    const PanelValues& shown() const { return state.values(); }

    /** What the interface's host audio device holds when it arrives. */
    const platform::AudioDeviceValues hostAtArrival { 7, 48000.0, { -12.0f, -12.0f }, false };
    PanelState state;
    RecordingOutputs outputs;
    ManualTimers timers;
    juce::PropertySet settings;
    // Declared last because it is built on references to the four members above, and so it is
    // destroyed before them.
    PanelController controller { state, outputs, timers, settings };
};

using Writes = std::vector<std::string>;

// Volume, mute and rate go to the host at once, with stamp 0, while a settings report waits 100 ms
// and is followed by a status request at 150. Only the input and +48V gestures save; loopback,
// faders, mute, rate and factory defaults leave the settings empty.
TEST_F (PanelControllerTest, EachGestureWritesOnceWhatItShouldAndSavesOnlyTheSelection)
{
    struct Case
    {
        const char* name;
        // Puts the starting values straight into the state, past the controller, so that the
        // writes compared come from the gesture.
        std::function<void (PanelValues&)> before;
        std::function<void (PanelController&)> gesture;
        // Compared in full and in order, so a repeated or unexpected write fails the case.
        Writes writes;
        /** input, +48V and loopback as the settings hold them afterwards. */
        const char* saved;
    };

    const auto nothing = [] (PanelValues&) {};
    const Case cases[] = {
        { "LINE to MIC", nothing, [] (PanelController& c) { c.inputClicked (InputSource::mic); },
          { "100 settings 1 0 1", "150 status request" }, "1 0 1" },
        { "MIC with +48V to HI-Z drops +48V",
          [] (PanelValues& v)
          {
              // The rule behind these cases: +48V goes only with an input that includes MIC. Codes
              // 1 and 3 can carry it, while 0 and 2 go out with +48V at 0.
              v.input = InputSource::mic;
              v.phantomPower = true;
          },
          [] (PanelController& c) { c.inputClicked (InputSource::hiZ); }, { "100 settings 2 0 1", "150 status request" }, "2 0 1" },
        { "MIC with +48V to MIC/HI-Z keeps it",
          [] (PanelValues& v)
          {
              v.input = InputSource::mic;
              v.phantomPower = true;
          },
          [] (PanelController& c) { c.inputClicked (InputSource::micHiZ); }, { "100 settings 3 1 1", "150 status request" }, "3 1 1" },
        { "MIC/HI-Z with +48V to LINE drops +48V",
          [] (PanelValues& v)
          {
              v.input = InputSource::micHiZ;
              v.phantomPower = true;
          },
          [] (PanelController& c) { c.inputClicked (InputSource::line); }, { "100 settings 0 0 1", "150 status request" }, "0 0 1" },
        { "+48V on with MIC", [] (PanelValues& v) { v.input = InputSource::mic; }, [] (PanelController& c) { c.phantomClicked(); },
          { "100 settings 1 1 1", "150 status request" }, "1 1 1" },
        { "+48V off with MIC/HI-Z",
          [] (PanelValues& v)
          {
              v.input = InputSource::micHiZ;
              v.phantomPower = true;
          },
          [] (PanelController& c) { c.phantomClicked(); }, { "100 settings 3 0 1", "150 status request" }, "3 0 1" },
        { "+48V refused with LINE, still saved and sent", nothing, [] (PanelController& c) { c.phantomClicked(); },
          { "100 settings 0 0 1", "150 status request" }, "0 0 1" },
        { "+48V refused with HI-Z", [] (PanelValues& v) { v.input = InputSource::hiZ; }, [] (PanelController& c) { c.phantomClicked(); },
          { "100 settings 2 0 1", "150 status request" }, "2 0 1" },
        { "the hardware pair in the dialog", nothing, [] (PanelController& c) { c.loopbackChosen (Loopback::hardwarePair); },
          { "100 settings 0 0 0", "150 status request" }, "nothing" },
        { "the selected pair clicked again", nothing, [] (PanelController& c) { c.loopbackChosen (Loopback::virtualPair); },
          { "100 settings 0 0 1", "150 status request" }, "nothing" },
        { "loopback reset on the virtual pair", nothing, [] (PanelController& c) { c.loopbackReset(); }, {}, "nothing" },
        { "loopback reset on the hardware pair", [] (PanelValues& v) { v.loopback = Loopback::hardwarePair; }, [] (PanelController& c) { c.loopbackReset(); },
          { "100 settings 0 0 1", "150 status request" }, "nothing" },
        { "loopback menu on the hardware pair the device reported", [] (PanelValues& v) { v.reported.loopback = Loopback::hardwarePair; },
          [] (PanelController& c) { c.loopbackFromDevice(); }, { "100 settings 0 0 0", "150 status request" }, "nothing" },
        { "loopback menu on the pair shown", [] (PanelValues& v) { v.reported.loopback = Loopback::virtualPair; },
          [] (PanelController& c) { c.loopbackFromDevice(); }, {}, "nothing" },
        { "left fader", nothing, [] (PanelController& c) { c.faderMoved (0, -21.0); }, { "0 volume 0 -21" }, "nothing" },
        { "right fader while muted unmutes", [] (PanelValues& v) { v.muted = true; }, [] (PanelController& c) { c.faderMoved (1, -6.0); },
          { "0 volume 1 -6", "0 mute 0" }, "nothing" },
        { "mute", nothing, [] (PanelController& c) { c.muteClicked(); }, { "0 mute 1" }, "nothing" },
        { "unmute", [] (PanelValues& v) { v.muted = true; }, [] (PanelController& c) { c.muteClicked(); }, { "0 mute 0" }, "nothing" },
        { "sample rate", nothing, [] (PanelController& c) { c.sampleRateChosen (96000.0); }, { "0 rate 96000" }, "nothing" },
        { "factory defaults",
          [] (PanelValues& v)
          {
              // HI-Z and the hardware pair both differ from the defaults, so "settings 1 0 1"
              // shows that input and loopback were really reset.
              v.input = InputSource::hiZ;
              v.loopback = Loopback::hardwarePair;
          },
          [] (PanelController& c) { c.factoryDefaults(); },
          { "0 mute 1", "0 mute 0", "0 rate 48000", "0 volume 0 0", "0 volume 1 0", "0 mute 1", "0 mute 0", "100 settings 1 0 1",
            "150 status request" },
          "nothing" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        restored();
        // Comes after restored(), since the restore would overwrite these values.
        state.change (c.before);

        c.gesture (controller);
        // Runs far past the last expected write at 150, so a late repeat would be caught.
        advance (1000);

        EXPECT_EQ (outputs.writes, c.writes);
        EXPECT_EQ (saved(), c.saved);
    }
}

// The cases fit a fader scale from -45 to 0 dB in steps of 3: -31.6 is nearer to -33 and is shown
// there, -31.5 lies halfway and goes up to -30, -60 ends at -45 and +6 at 0.
TEST_F (PanelControllerTest, WhatTheHostTellsIsShownOnTheFadersScaleAndNeverWrittenBack)
{
    struct Case
    {
        const char* name;
        // May hold fewer than two channels; a channel that is not told keeps the -12 dB it had
        // from restored().
        std::vector<float> volumes;
        std::optional<bool> muted;
        // A missing rate is not left as it was, unlike a missing volume or mute: it is shown as 0.
        std::optional<double> rate;
        double leftShown, rightShown;
        bool mutedShown;
        double rateShown;
    };

    const Case cases[] = {
        { "on the scale", { -30.0f, -3.0f }, true, 44100.0, -30.0, -3.0, true, 44100.0 },
        { "between steps and below the scale", { -31.6f, -60.0f }, false, 96000.0, -33.0, -45.0, false, 96000.0 },
        { "half a step rounds up, above 0 dB is 0 dB", { -31.5f, 6.0f }, true, 48000.0, -30.0, 0.0, true, 48000.0 },
        { "a device with no volume, mute or rate leaves the faders and MUTE, and shows 0 kHz", {}, std::nullopt, std::nullopt,
          -12.0, -12.0, false, 0.0 },
        { "one channel", { -9.0f }, false, 48000.0, -9.0, -12.0, false, 48000.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        restored();

        controller.hostAudioChanged ({ 7, c.rate, c.volumes, c.muted });
        advance (50);

        EXPECT_EQ (outputs.writes, Writes {});
        EXPECT_EQ (shown().volumes[0], c.leftShown);
        EXPECT_EQ (shown().volumes[1], c.rightShown);
        EXPECT_EQ (shown().muted, c.mutedShown);
        EXPECT_EQ (shown().sampleRate, c.rateShown);
    }
}

TEST_F (PanelControllerTest, TheHostIsShown50MsAfterTheLastChangeOfABurstAndARateItDoesNotKnowWaitsForTheNext)
{
    restored();
    const auto told = [&] (std::optional<double> rate, float left)
    {
        controller.hostAudioChanged ({ 7, rate, { left, -12.0f }, false });
    };

    told (48000.0, -30.0f);
    advance (30);
    told (48000.0, -27.0f);
    // The second notice came at 30, so its refresh is due at 80 and the clock now stands at 79. A
    // refresh not moved by it would have shown -30 at 50.
    advance (49);
    EXPECT_EQ (shown().volumes[0], -12.0) << "shown before 50 ms had passed since the last";
    advance (1);
    EXPECT_EQ (shown().volumes[0], -27.0);

    // 22.05 kHz is not a rate the interface runs at: nothing is shown for it, until a volume change is.
    told (22050.0, -27.0f);
    // The volumes equal those already shown, so the rate is the only news. Twice the refresh delay
    // passes, and the empty timer map below proves that no refresh is merely late.
    advance (100);
    EXPECT_EQ (shown().sampleRate, 48000.0);
    EXPECT_TRUE (timers.deadlines.empty());
    told (22050.0, -24.0f);
    advance (50);
    EXPECT_EQ (shown().sampleRate, 22050.0);

    // A rate the interface does run at is shown on its own, with the volumes unchanged.
    told (96000.0, -24.0f);
    advance (50);
    EXPECT_EQ (shown().sampleRate, 96000.0);
    EXPECT_EQ (outputs.writes, Writes {});
}

TEST_F (PanelControllerTest, TheHostIsNotShownWhileAMuteSettlesNorWithoutTheInterface)
{
    restored();
    controller.muteClicked();
    outputs.writes.clear();

    // What the host told before the click, shown by a refresh that comes while the mute settles.
    controller.hostAudioChanged ({ 7, 48000.0, { -30.0f, -12.0f }, false });
    // Fired by hand before any time has passed since the click. Were the host's older values shown
    // now, MUTE would jump back just after it was pressed.
    controller.timerFired (audioRefreshTimer);
    EXPECT_TRUE (shown().muted);
    EXPECT_EQ (shown().volumes[0], -12.0);

    advance (50);
    // Fired by hand once more, so the result does not depend on whether a refresh due within those
    // 50 ms ran before or after the mute had settled.
    controller.timerFired (audioRefreshTimer);
    EXPECT_FALSE (shown().muted);
    EXPECT_EQ (shown().volumes[0], -30.0);

    controller.hostAudioChanged ({ 7, 48000.0, { -6.0f, -6.0f }, true });
    controller.interfaceRemoved();
    // A refresh after the removal must change nothing: the -6 dB and the mute told just before it
    // stay unseen.
    controller.timerFired (audioRefreshTimer);
    EXPECT_EQ (shown().volumes[0], -30.0);
    EXPECT_FALSE (shown().muted);
    EXPECT_EQ (outputs.writes, Writes {});
}

TEST_F (PanelControllerTest, TheHostFromBeforeAFaderMoveIsNotShownOverIt)
{
    restored();

    // A step down, the host's notice of it, and the next step before that notice's refresh is due:
    // the refresh must not take the fader back to the first step, where the step after would start.
    controller.faderMoved (0, -15.0);
    controller.hostAudioChanged ({ 7, 48000.0, { -15.0f, -12.0f }, false });
    advance (49);
    // The clock is at 49, one millisecond before the refresh started by the first notice at 0.
    controller.faderMoved (0, -27.0);
    advance (1);
    EXPECT_EQ (shown().volumes[0], -27.0) << "the refresh of the first step's notice shown over the second";

    // The left fader already shows -27 from the move itself, so only the right channel's change to
    // -9 proves that this refresh ran.
    controller.hostAudioChanged ({ 7, 48000.0, { -27.0f, -9.0f }, false });
    advance (50);
    EXPECT_EQ (shown().volumes, (std::array<double, 2> { -27.0, -9.0 })) << "the host, once the move has settled";
}

TEST_F (PanelControllerTest, WritesTheHostRefusesShowWhatItKept)
{
    restored();
    // Gives the host values that differ from the factory ones in both channels and in MUTE, so a
    // refused default shown by mistake would be noticed.
    controller.hostAudioChanged ({ 7, 44100.0, { -30.0f, -21.0f }, true });
    advance (50);

    // No time passes from here on, so the checks see what the controller shows straight after each
    // call.
    outputs.hostTakes = false;
    controller.sampleRateChosen (96000.0);
    EXPECT_EQ (shown().sampleRate, 44100.0);
    controller.factoryDefaults();
    EXPECT_EQ (shown().volumes, (std::array<double, 2> { -30.0, -21.0 }));
    EXPECT_TRUE (shown().muted);

    outputs.hostTakes = true;
    controller.sampleRateChosen (96000.0);
    EXPECT_EQ (shown().sampleRate, 96000.0) << "at once, not after the host's notice";
    controller.factoryDefaults();
    EXPECT_EQ (shown().volumes, (std::array<double, 2> { 0.0, 0.0 }));
    EXPECT_FALSE (shown().muted);
}

TEST_F (PanelControllerTest, AStatusReportIsShown100MsAfterTheLastOfABurstAndWritesNothing)
{
    restored();

    controller.statusReported ({ InputSource::hiZ, false, Loopback::hardwarePair });
    advance (60);
    controller.statusReported ({ InputSource::micHiZ, true, Loopback::hardwarePair });
    // The second report at 60 moved the deadline from 100 to 160; the clock now stands at 159.
    advance (99);
    EXPECT_EQ (shown().input, InputSource::line) << "shown early";

    advance (1);
    EXPECT_EQ (shown().input, InputSource::micHiZ);
    EXPECT_TRUE (shown().phantomPower);
    EXPECT_EQ (shown().loopback, Loopback::virtualPair) << "the reported loopback only reaches the dialog from its menu";
    EXPECT_EQ (outputs.writes, Writes {});
}

TEST_F (PanelControllerTest, AnArrivalAsksForTheStatusAndRestoresTheSavedSelection2800MsLater)
{
    // Filled in before the arrival and without restored(), since the restore itself is tested
    // here. The set is HI-Z, +48V on and the hardware pair.
    settings.setValue (settingsKey::input, "2");
    settings.setValue (settingsKey::phantomPower, "1");
    settings.setValue (settingsKey::loopback, "0");

    controller.interfaceArrived (hostAtArrival);
    controller.linkOpened();
    EXPECT_FALSE (shown().inputsShown());
    EXPECT_EQ (shown().sampleRate, 48000.0);

    advance (2799);
    EXPECT_FALSE (shown().connected);
    // The saved selection has not been read into the panel yet, so saving what it holds now would
    // overwrite the very values the restore needs.
    controller.saveSelection();
    EXPECT_EQ (saved(), "2 1 0") << "a save before the restore keeps the file";

    advance (1000);
    EXPECT_TRUE (shown().connected);
    EXPECT_TRUE (shown().inputsShown());
    EXPECT_EQ (shown().volumes[0], -12.0);
    // The restore sends the set, and once more when it changed the loopback shown.
    EXPECT_EQ (outputs.writes, (Writes { "100 status request", "2800 settings 2 1 0", "2850 status request", "2900 settings 2 1 0",
                                         "2950 status request" }));

    outputs.writes.clear();
    // The clock stands at 3799, so this restore is due at 3799 + 2800 = 6599. The loopback shown
    // is already the saved hardware pair, so the set goes out once instead of twice.
    controller.interfaceArrived (hostAtArrival);
    EXPECT_TRUE (shown().connected) << "the output controls stay while the restore is due";
    EXPECT_FALSE (shown().inputsShown());
    advance (3000);
    EXPECT_EQ (outputs.writes, (Writes { "6599 settings 2 1 0", "6649 status request" }));
}

TEST_F (PanelControllerTest, ARemovalSavesCancelsTheRestoreAndLeavesTheDisconnectedLook)
{
    restored();
    controller.inputClicked (InputSource::mic);
    // Lets the click's report at 100 and status request at 150 go out, so that whatever is noted
    // after the clearing belongs to the arrival and the removal.
    advance (200);
    outputs.writes.clear();
    // The click has already saved; with the settings emptied, a key found later can only have been
    // written since.
    settings.clear();

    controller.linkAccess (true);
    controller.interfaceArrived (hostAtArrival);
    advance (1000);
    controller.interfaceRemoved();
    EXPECT_EQ (saved(), "nothing") << "saved between an arrival and its restore";

    // Carries the clock past 2800 ms after the arrival, when the cancelled restore would have been
    // due.
    advance (3000);
    EXPECT_EQ (outputs.writes, Writes {});
    EXPECT_FALSE (shown().connected);
    EXPECT_FALSE (shown().inputsShown());
    EXPECT_FALSE (shown().muted);
    EXPECT_FALSE (shown().accessRefused);
    EXPECT_EQ (shown().sampleRate, std::nullopt);

    // A rate chosen from the menu with no interface there leaves the box empty.
    outputs.hostTakes = false;
    controller.sampleRateChosen (96000.0);
    EXPECT_EQ (shown().sampleRate, std::nullopt);

    restored();
    controller.inputClicked (InputSource::mic);
    // Emptied again, this time with the restore done, so the selection found below was written by
    // the removal itself.
    settings.clear();
    controller.interfaceRemoved();
    EXPECT_EQ (saved(), "1 0 1");
}
} // namespace
