#include "support/SimulatedPanelFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace
{
int inputCode (ButtonSlot slot)
{
    return (int) (std::find (std::begin (inputSlots), std::end (inputSlots), slot) - std::begin (inputSlots));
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
    double click (juce::Button& button)
    {
        ClickSeen seen;
        button.addListener (&seen);
        const auto clickedAt = now();
        button.triggerClick();
        EXPECT_TRUE (runUntil ([&] { return seen.seen; }, 1000));
        button.removeListener (&seen);
        return clickedAt;
    }

    std::vector<std::string> audioWritesSince (std::size_t mark, const std::string& selector)
    {
        const auto events = simulator().logEvents();
        const auto prefix = "audio-set " + std::to_string (simulator().audioService().ostrelDevice()) + " " + selector;
        std::vector<std::string> writes;

        for (auto i = mark; i < events.size(); ++i)
            if (events[i].rfind (prefix, 0) == 0)
                writes.push_back (events[i]);

        return writes;
    }

    std::string audioWrite (const std::string& rest)
    {
        return "audio-set " + std::to_string (simulator().audioService().ostrelDevice()) + " " + rest;
    }
};

TEST_F (MainComponentGestureTest, ABurstOfInputClicksSendsOneReportAfterTheLastAndOneStatusRequestAfterThat)
{
    auto& p = restoredPanel();
    double lastClick = 0;

    for (auto* button : { p.micButton.get(), p.hizButton.get(), p.micHizButton.get() })
    {
        if (lastClick > 0)
            runUntil ([&] { return now() >= lastClick + 50.0; }, 100);

        lastClick = click (*button);
    }

    runNoting (400);

    const auto sent = controlReports();
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0].bytes, controlBytes (3, 0, 1));
    EXPECT_GE (sent[0].atMilliseconds - lastClick, 100.0);
    EXPECT_LE (sent[0].atMilliseconds - lastClick, withSlack (160.0));

    const auto requests = statusRequests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_GE (requests[0].atMilliseconds - sent[0].atMilliseconds, 50.0);
    EXPECT_LE (requests[0].atMilliseconds - sent[0].atMilliseconds, withSlack (110.0));
}

TEST_F (MainComponentGestureTest, AnInputClickKeepsPhantomPowerOnlyForTheMicInputs)
{
    struct Case
    {
        const char* name;
        ButtonSlot button;
        int code;
        bool keepsPhantom;
    };

    const Case cases[] = {
        { "LINE", &MainComponent::lineButton, 0, false },
        { "HI-Z", &MainComponent::hizButton, 2, false },
        { "MIC", &MainComponent::micButton, 1, true },
        { "MIC/HI-Z", &MainComponent::micHizButton, 3, true },
    };

    auto& p = restoredPanel();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        p.state.change ([] (PanelValues& v)
                        {
                            v.input = inputMic;
                            v.phantomPower = true;
                        });
        forgetReports();

        const auto clickedAt = click (*(p.*c.button));

        EXPECT_TRUE ((p.*c.button)->getToggleState());
        EXPECT_EQ (p.phantomButton->getToggleState(), c.keepsPhantom);
        EXPECT_EQ (p.userSettings().getIntValue ("input_select", -1), c.code);
        EXPECT_EQ (p.userSettings().getIntValue ("phantom_power", -1), c.keepsPhantom ? 1 : 0);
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
        ButtonSlot input;
        int code;
        bool allowed;
    };

    const Case cases[] = {
        { "LINE", &MainComponent::lineButton, 0, false },
        { "HI-Z", &MainComponent::hizButton, 2, false },
        { "MIC", &MainComponent::micButton, 1, true },
    };

    auto& p = restoredPanel();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        p.state.change ([&c] (PanelValues& v) { v.input = c.code; });
        p.userSettings().removeValue ("phantom_power");
        forgetReports();

        const auto clickedAt = click (*p.phantomButton);

        EXPECT_EQ (p.phantomButton->getToggleState(), c.allowed);
        EXPECT_EQ (p.userSettings().getIntValue ("phantom_power", -1), c.allowed ? 1 : 0);
        runNoting (300);
        expectOneReportAfter (clickedAt, controlBytes (c.code, c.allowed ? 1 : 0, 1));
        settle();
    }
}

TEST_F (MainComponentGestureTest, AMuteClickWritesTheMainElementOnlyAndHoldsOffTheHostRefreshFor50Ms)
{
    auto& p = restoredPanel();
    auto& service = simulator().audioService();
    const auto ostrel = service.ostrelDevice();

    // The hold-off can only be seen by a refresh asked for within 50 ms of the click; a loaded machine
    // may stall the test past that, and then the click is undone and tried again.
    for (int attempt = 1;; ++attempt)
    {
        ASSERT_LE (attempt, 5) << "the machine never let the check run within 50 ms of the click";

        const auto mark = simulator().logEvents().size();
        const auto clickedAt = click (*p.muteButton);

        EXPECT_EQ (audioWritesSince (mark, "mute"), std::vector<std::string> { audioWrite ("mute outp 0 1") });
        EXPECT_EQ (service.outputMute (ostrel), true);

        service.hostSetVolume (ostrel, 1, -30.0f);
        p.controller->timerFired (audioRefreshTimer);
        const auto refreshedAt = now();
        const auto heldValue = p.sliderOutLeft->getValue();

        if (refreshedAt - clickedAt >= 50.0)
        {
            service.hostSetMute (ostrel, false);
            service.hostSetVolume (ostrel, 1, -12.0f);
            ASSERT_TRUE (runUntil ([&] { return ! p.muteButton->getToggleState() && p.sliderOutLeft->getValue() == -12.0; }, 2000));
            forgetReports();
            continue;
        }

        EXPECT_EQ (heldValue, -12.0) << "refreshed from the host while the mute settles";

        double pickedUp = 0;
        EXPECT_TRUE (runUntil ([&]
                               {
                                   pickedUp = now();
                                   return p.sliderOutLeft->getValue() == -30.0;
                               },
                               1000));
        EXPECT_GE (pickedUp - clickedAt, 50.0);
        EXPECT_TRUE (controlReports().empty()) << "mute lives in the audio device only";
        return;
    }
}

TEST_F (MainComponentGestureTest, AFaderMoveUnmutesOnlyWhileMuted)
{
    auto& p = restoredPanel();

    for (const bool muted : { true, false })
    {
        SCOPED_TRACE (muted ? "muted" : "not muted");
        p.state.change ([muted] (PanelValues& v) { v.muted = muted; });
        const auto mark = simulator().logEvents().size();

        p.sliderOutLeft->setValue (-21.0, juce::sendNotificationSync);

        EXPECT_EQ (audioWritesSince (mark, "vold"), std::vector<std::string> { audioWrite ("vold outp 1 -21") });
        const auto expectedMutes = muted ? std::vector<std::string> { audioWrite ("mute outp 0 0") } : std::vector<std::string> {};
        EXPECT_EQ (audioWritesSince (mark, "mute"), expectedMutes);
        EXPECT_EQ (p.levelLabelLeft->getText(), "-21 dB");
        EXPECT_EQ (p.muteButton->getToggleState(), muted) << "the button follows the device, not the fader";

        p.sliderOutLeft->setValue (-12.0, juce::sendNotificationSync);
        settle();
    }
}

// Linking the faders moves them with a notice that comes a moment later; a host refresh in between
// must not make that notice write the host's own value, rounded to the fader's step, back to it.
TEST_F (MainComponentGestureTest, AFadersLateMoveNoticeAfterAHostRefreshWritesNothing)
{
    auto& p = restoredPanel();
    auto& service = simulator().audioService();
    const auto ostrel = service.ostrelDevice();
    const auto mark = simulator().logEvents().size();

    p.sliderOutLeft->setValue (-21.0, juce::sendNotificationAsync);
    service.hostSetVolume (ostrel, 1, -31.5f);
    p.controller->timerFired (audioRefreshTimer);
    ASSERT_EQ (p.sliderOutLeft->getValue(), -30.0);
    runFor (100);

    EXPECT_EQ (audioWritesSince (mark, "vold"), std::vector<std::string> {});
    EXPECT_EQ (service.outputVolumes (ostrel)[0], -31.5f);
}

TEST_F (MainComponentGestureTest, AStatusReportReachesTheButtons100MsLaterAndOneWithUnknownValuesIsDropped)
{
    struct Case
    {
        const char* name;
        int input, phantom;
        ButtonSlot before;
        bool phantomBefore;
        ButtonSlot after;
        bool phantomAfter;
    };

    const Case cases[] = {
        { "MIC/HI-Z with +48V", 3, 1, &MainComponent::lineButton, false, &MainComponent::micHizButton, true },
        { "HI-Z", 2, 0, &MainComponent::micButton, true, &MainComponent::hizButton, false },
        // A report the device only sends when confused: what the buttons showed stays.
        { "input 7", 7, 0, &MainComponent::micButton, true, &MainComponent::micButton, true },
        { "input 255", 255, 1, &MainComponent::hizButton, false, &MainComponent::hizButton, false },
        { "+48V 2", 1, 2, &MainComponent::micButton, true, &MainComponent::micButton, true },
    };

    auto& p = restoredPanel();
    const auto shows = [&p] (ButtonSlot input, bool phantom)
    {
        for (auto slot : inputSlots)
            if ((p.*slot)->getToggleState() != (slot == input))
                return false;

        return p.phantomButton->getToggleState() == phantom;
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        p.state.change ([&] (PanelValues& v)
                        {
                            v.input = inputCode (c.before);
                            v.phantomPower = c.phantomBefore;
                        });

        const auto sentAt = now();
        simulator().sendStatus (c.input, c.phantom, 1);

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
        EXPECT_GE (shownAt - sentAt, 100.0);
        EXPECT_LE (shownAt - sentAt, withSlack (200.0));
    }
}
} // namespace
