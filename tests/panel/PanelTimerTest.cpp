#include "support/SimulatedPanelFixture.h"

#include <gtest/gtest.h>

using PanelTimerTest = SimulatedPanelFixture;

// JUCE fires a timer started while its timer thread idles up to 100 ms early; the panel's spacing
// is binding, so its one-shots wait out the rest.
TEST_F (PanelTimerTest, AOneShotStartedAfterIdlenessFiresNoEarlierThanItsInterval)
{
    auto& p = panel();

    for (int attempt = 0; attempt < 3; ++attempt)
    {
        runFor (1000);

        p.volumeChangePending = true;
        const auto start = juce::Time::getMillisecondCounterHiRes();
        p.startPanelTimer (volumeSettleTimer, 100);

        while (p.volumeChangePending && juce::Time::getMillisecondCounterHiRes() - start < 1000)
            runFor (1);

        const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;
        EXPECT_FALSE (p.volumeChangePending);
        EXPECT_GE (elapsed, 100.0);
        EXPECT_LT (elapsed, withSlack (160.0));
    }
}

TEST_F (PanelTimerTest, RestartingAOneShotFromAnotherThreadMovesItsDeadline)
{
    auto& p = panel();
    p.volumeChangePending = true;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    p.startPanelTimer (volumeSettleTimer, 100);

    runFor (60);
    // Noted before the restart, which sets the new deadline from its own moment.
    const auto restarted = juce::Time::getMillisecondCounterHiRes();
    std::thread ([&p] { p.startPanelTimer (volumeSettleTimer, 100); }).join();

    while (p.volumeChangePending && juce::Time::getMillisecondCounterHiRes() - start < 1000)
        runFor (1);

    EXPECT_FALSE (p.volumeChangePending);
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - restarted, 100.0);
}
