/*
 * Checks what the user's gestures and the device's status reports make the panel do, and when. A
 * gesture is followed to its ends: the shown state, the saved settings, the control reports to the
 * device and the writes to the host's audio, which are read from the simulator's log from a mark
 * taken beforehand. Times are measured from a moment read just before the action; lower limits are
 * exact, while upper limits are stretched by withSlack. Tests that loop over cases put the state
 * in place directly before each one, so that a case does not depend on the one before.
 */
#include "support/SimulatedPanelFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace
{
InputSource inputOfButton (const std::string& id)
{
    // The position in inputButtonIds is the input's value, so that array has to keep the order of
    // InputSource: "mic" at position 1 gives InputSource::mic. An unknown ID gives one past the
    // last position.
    return InputSource (std::find (std::begin (inputButtonIds), std::end (inputButtonIds), id) - std::begin (inputButtonIds));
}

/** A status report of the device's, with these bytes for its three settings. */
std::vector<std::uint8_t> statusBytes (std::uint8_t input, std::uint8_t phantom, std::uint8_t loopback)
{
    std::vector<std::uint8_t> bytes (32, 0);
    bytes[8] = input;
    bytes[9] = phantom;
    bytes[10] = loopback;
    return bytes;
}

/** Notes that a click has reached a button's listeners. */
struct ClickSeen : juce::Button::Listener
{
    void buttonClicked (juce::Button*) override { seen = true; }
    bool seen = false;
};

class MainComponentGestureTest : public SimulatedPanelFixture
{
protected:
    MainComponentGestureTest() : SimulatedPanelFixture (true) {}

    /** Clicks as the user would and returns once the click has been handled, with the moment just
        before it: whatever the click starts, starts no earlier. */
    double click (juce::Button& target)
    {
        // The click is only posted by triggerClick, so a listener tells when it has been handled.
        // The listener lives on this stack frame and has to be removed before the function
        // returns.
        ClickSeen seen;
        target.addListener (&seen);
        const auto clickedAt = now();
        target.triggerClick();
        EXPECT_TRUE (runUntil ([&] { return seen.seen; }, 1000));
        target.removeListener (&seen);
        return clickedAt;
    }

    /** The log's lines of the panel's writes of one kind ("volume", "mute", "rate") from the mark on. */
    std::vector<std::string> audioWritesSince (std::size_t mark, const std::string& kind)
    {
        const auto events = simulator().logEvents();
        // The space keeps a kind from matching a longer word that merely begins with it.
        const auto prefix = kind + " ";
        std::vector<std::string> writes;

        // rfind with position 0 can match only at the start of the line, so this is a test for the
        // prefix.
        for (auto i = mark; i < events.size(); ++i)
            if (events[i].rfind (prefix, 0) == 0)
                writes.push_back (events[i]);

        return writes;
    }
};

TEST_F (MainComponentGestureTest, ABurstOfInputClicksSendsOneReportAfterTheLastAndOneStatusRequestAfterThat)
{
    restoredPanel();
    double lastClick = 0;

    for (auto* input : { &button ("mic"), &button ("hiz"), &button ("micHiz") })
    {
        // The wait runs from the previous click's own moment, so handling time does not add to the
        // 50 ms spacing. As 50 ms is less than the 100 ms before a report, each click comes while
        // the previous one's report is still pending and has to replace it.
        if (lastClick > 0)
            runUntil ([&] { return now() >= lastClick + 50.0; }, 100);

        lastClick = click (*input);
    }

    runNoting (400);

    const auto sent = controlReports();
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0].bytes, controlBytes (3, 0, 1));
    // With the last click at 1000 ms, the report may not come before 1100 ms. Had the first
    // click's timer kept running, its report would have gone out at about 1100 ms less the 100 ms
    // between the first and last click, which is too early.
    EXPECT_GE (sent[0].atMilliseconds - lastClick, 100.0);
    EXPECT_LE (sent[0].atMilliseconds - lastClick, withSlack (160.0));

    const auto requests = statusRequests();
    ASSERT_EQ (requests.size(), 1u);
    // The status request is timed from the report and not from the click, so the device has at
    // least 50 ms to take the new settings before it is asked for them.
    EXPECT_GE (requests[0].atMilliseconds - sent[0].atMilliseconds, 50.0);
    EXPECT_LE (requests[0].atMilliseconds - sent[0].atMilliseconds, withSlack (110.0));
}

TEST_F (MainComponentGestureTest, AnInputClickKeepsPhantomPowerOnlyForTheMicInputs)
{
    struct Case
    {
        const char* name;
        const char* button;
        int code;
        bool keepsPhantom;
    };

    const Case cases[] = {
        { "LINE", "line", 0, false },
        { "HI-Z", "hiz", 2, false },
        { "MIC", "mic", 1, true },
        { "MIC/HI-Z", "micHiz", 3, true },
    };

    restoredPanel();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case starts with MIC and phantom power on, so that a click on LINE or HI-Z has
        // something to switch off and a click on a mic input has something to keep.
        runtime().state().change ([] (PanelValues& v)
                        {
                            v.input = InputSource::mic;
                            v.phantomPower = true;
                        });
        forgetReports();

        const auto clickedAt = click (button (c.button));

        EXPECT_TRUE (button (c.button).getToggleState());
        EXPECT_EQ (button ("phantom").getToggleState(), c.keepsPhantom);
        // The default of -1 tells a value that was never saved from a saved 0, which is LINE's
        // code and also stands for phantom power off.
        EXPECT_EQ (runtime().settings().getIntValue ("input_select", -1), c.code);
        EXPECT_EQ (runtime().settings().getIntValue ("phantom_power", -1), c.keepsPhantom ? 1 : 0);
        runNoting (300);
        expectOneReportAfter (clickedAt, controlBytes (c.code, c.keepsPhantom ? 1 : 0, 1));
        settle();
    }
}

TEST_F (MainComponentGestureTest, PhantomPowerIsRefusedWithoutAMicInputButStillSavedAndSent)
{
    struct Case
    {
        const char* name;
        const char* input;
        int code;
        bool allowed;
    };

    const Case cases[] = {
        { "LINE", "line", 0, false },
        { "HI-Z", "hiz", 2, false },
        { "MIC", "mic", 1, true },
    };

    // MIC comes last in the table because it is the one case that leaves phantom power on; before
    // that, each click on the button asks for it to be switched on.
    restoredPanel();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        runtime().state().change ([&c] (PanelValues& v) { v.input = InputSource (c.code); });
        // Removes what the previous case saved; otherwise HI-Z's expected 0 could be LINE's
        // leftover value.
        runtime().settings().removeValue ("phantom_power");
        forgetReports();

        const auto clickedAt = click (button ("phantom"));

        EXPECT_EQ (button ("phantom").getToggleState(), c.allowed);
        EXPECT_EQ (runtime().settings().getIntValue ("phantom_power", -1), c.allowed ? 1 : 0);
        runNoting (300);
        expectOneReportAfter (clickedAt, controlBytes (c.code, c.allowed ? 1 : 0, 1));
        settle();
    }
}

TEST_F (MainComponentGestureTest, AMuteClickWritesTheMainElementOnlyAndHoldsOffTheHostRefreshFor50Ms)
{
    restoredPanel();
    auto& service = simulator().audio();
    const auto ostrel = service.ostrelDevice();

    // The hold-off can only be seen by a refresh asked for within 50 ms of the click; a loaded machine
    // may stall the test past that, and then the click is undone and tried again.
    for (int attempt = 1;; ++attempt)
    {
        ASSERT_LE (attempt, 5) << "the machine never let the check run within 50 ms of the click";

        const auto mark = simulator().logEvents().size();
        const auto clickedAt = click (button ("mute"));

        // Exactly one line is expected, so a mute written to separate channels as well would fail
        // here.
        EXPECT_EQ (audioWritesSince (mark, "mute"), std::vector<std::string> { "mute 1" });
        EXPECT_EQ (service.values (ostrel)->outputMute, true);

        service.hostSetVolume (ostrel, 1, -30.0f);
        // The refresh is fired by hand so that it falls inside the hold-off at a known moment,
        // instead of whenever the host's own notice would have started it.
        runtime().controller().timerFired (audioRefreshTimer);
        // Read after the refresh, so a difference under 50 ms proves that the refresh ran within
        // the hold-off. A slow machine can only make the test try again, not pass wrongly.
        const auto refreshedAt = now();
        const auto heldValue = fader (0).getValue();

        if (refreshedAt - clickedAt >= 50.0)
        {
            // Undoes the attempt from the host's side and waits until the panel shows both values
            // again, so that the next attempt starts unmuted and at -12 dB like the first.
            service.hostSetMute (ostrel, false);
            service.hostSetVolume (ostrel, 1, -12.0f);
            ASSERT_TRUE (runUntil ([&] { return ! button ("mute").getToggleState() && fader (0).getValue() == -12.0; }, 2000));
            forgetReports();
            continue;
        }

        // The host already stands at -30 dB here, so a fader still at -12 dB shows that the
        // refresh was put off.
        EXPECT_EQ (heldValue, -12.0) << "refreshed from the host while the mute settles";

        double pickedUp = 0;
        // The refresh is postponed and not lost: the fader has to reach the host's -30 dB without
        // another change from the host, though no sooner than 50 ms after the click.
        EXPECT_TRUE (runUntil ([&]
                               {
                                   pickedUp = now();
                                   return fader (0).getValue() == -30.0;
                               },
                               1000));
        EXPECT_GE (pickedUp - clickedAt, 50.0);
        EXPECT_TRUE (controlReports().empty()) << "mute lives in the audio device only";
        return;
    }
}

TEST_F (MainComponentGestureTest, AFaderMoveUnmutesOnlyWhileMuted)
{
    restoredPanel();

    for (const bool muted : { true, false })
    {
        SCOPED_TRACE (muted ? "muted" : "not muted");
        runtime().state().change ([muted] (PanelValues& v) { v.muted = muted; });
        const auto mark = simulator().logEvents().size();

        // A synchronous notification runs the fader's listeners before setValue returns, so the
        // log can be read on the next line without running the message loop.
        fader (0).setValue (-21.0, juce::sendNotificationSync);

        EXPECT_EQ (audioWritesSince (mark, "volume"), std::vector<std::string> { "volume 1 -21" });
        const auto expectedMutes = muted ? std::vector<std::string> { "mute 0" } : std::vector<std::string> {};
        EXPECT_EQ (audioWritesSince (mark, "mute"), expectedMutes);
        EXPECT_EQ (label ("readOutLeft").getText(), "-21 dB");
        EXPECT_EQ (button ("mute").getToggleState(), muted) << "the button follows the device, not the fader";

        // Puts the fader back, because a slider sends no notification when it is set to the value
        // it already has, and the second pass moves to -21 dB again.
        fader (0).setValue (-12.0, juce::sendNotificationSync);
        settle();
    }
}

// Linking the faders moves them with a notice that comes a moment later; a host refresh in between
// must not make that notice write the host's own value, rounded to the fader's step, back to it.
TEST_F (MainComponentGestureTest, AFadersLateMoveNoticeAfterAHostRefreshWritesNothing)
{
    restoredPanel();
    auto& service = simulator().audio();
    const auto ostrel = service.ostrelDevice();
    const auto mark = simulator().logEvents().size();

    fader (0).setValue (-21.0, juce::sendNotificationAsync);
    service.hostSetVolume (ostrel, 1, -31.5f);
    // The host's notice and its refresh, before the fader's notice has come.
    runtime().controller().hostAudioChanged (*service.values (ostrel));
    runtime().controller().timerFired (audioRefreshTimer);
    // The host's -31.5 dB shows as -30 dB on the fader. If the late notice were taken for a move
    // by the user, it would write -30 back and the host would lose its -31.5.
    ASSERT_EQ (fader (0).getValue(), -30.0);
    // Lets the asynchronous notice arrive; without this, the checks below would pass before it had
    // had its chance to write.
    runFor (100);

    EXPECT_EQ (audioWritesSince (mark, "volume"), std::vector<std::string> {});
    EXPECT_EQ (service.values (ostrel)->outputVolumes[0], -31.5f);
}

TEST_F (MainComponentGestureTest, AStatusReportReachesTheButtons100MsLaterAndOneWithUnknownValuesIsDropped)
{
    struct Case
    {
        const char* name;
        int input, phantom;
        const char* before;
        bool phantomBefore;
        const char* after;
        bool phantomAfter;
    };

    const Case cases[] = {
        { "MIC/HI-Z with +48V", 3, 1, "line", false, "micHiz", true },
        { "HI-Z", 2, 0, "mic", true, "hiz", false },
        // A report the device only sends when confused: what the buttons showed stays.
        { "input 7", 7, 0, "mic", true, "mic", true },
        { "input 255", 255, 1, "hiz", false, "hiz", false },
        { "+48V 2", 1, 2, "mic", true, "mic", true },
    };

    restoredPanel();
    const auto shows = [this] (const std::string& input, bool phantom)
    {
        // Each input button has to agree, so this holds only when the named one is on and the
        // others are off.
        for (auto id : inputButtonIds)
            if (button (id).getToggleState() != (id == input))
                return false;

        return button ("phantom").getToggleState() == phantom;
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Puts the buttons into a known state without a click, so no control report or status
        // request of the panel's own gets mixed into the timing.
        runtime().state().change ([&] (PanelValues& v)
                        {
                            v.input = inputOfButton (c.before);
                            v.phantomPower = c.phantomBefore;
                        });

        const auto sentAt = now();
        simulator().device().sendStatusBytes (statusBytes ((std::uint8_t) c.input, (std::uint8_t) c.phantom, 1));

        if (c.after == c.before && c.phantomAfter == c.phantomBefore)
        {
            // Long enough for an accepted report to have been shown.
            runFor ((int) withSlack (300.0));
            EXPECT_TRUE (shows (c.after, c.phantomAfter));
            continue;
        }

        double shownAt = 0;
        EXPECT_TRUE (runUntil ([&]
                               {
                                   shownAt = now();
                                   return shows (c.after, c.phantomAfter);
                               },
                               1000));
        // A report sent at 500 ms may show from 600 ms on and, before slack, has to show by 700
        // ms.
        EXPECT_GE (shownAt - sentAt, 100.0);
        EXPECT_LE (shownAt - sentAt, withSlack (200.0));
    }
}
} // namespace
