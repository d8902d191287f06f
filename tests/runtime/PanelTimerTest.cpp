#include "runtime/PanelTimerRunner.h"
#include "support/Dispatch.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
/** A runner whose one timer of interest notes that it fired. */
struct FiredRunner
{
    bool fired = false;
    PanelTimerRunner runner { [this] (PanelTimer timer) { fired = fired || timer == volumeSettleTimer; } };

    /** Runs the message loop until the timer fired or a second passed; the time since start. */
    double waitFrom (double start)
    {
        while (! fired && juce::Time::getMillisecondCounterHiRes() - start < 1000)
            dispatchFor (1);

        return juce::Time::getMillisecondCounterHiRes() - start;
    }
};
} // namespace

// Unpatched, JUCE fires a timer started while its timer thread idles up to 100 ms early; the panel's
// spacing is binding, and it relies on the build's patched timer thread for it.
TEST (PanelTimerTest, AOneShotStartedAfterIdlenessFiresNoEarlierThanItsInterval)
{
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        FiredRunner timers;
        dispatchFor (1000);

        const auto start = juce::Time::getMillisecondCounterHiRes();
        timers.runner.start (volumeSettleTimer, 100);
        const auto elapsed = timers.waitFrom (start);

        EXPECT_TRUE (timers.fired);
        EXPECT_GE (elapsed, 100.0);
        EXPECT_LT (elapsed, withSlack (160.0));
    }
}

TEST (PanelTimerTest, RestartingAOneShotFromAnotherThreadMovesItsDeadline)
{
    FiredRunner timers;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    timers.runner.start (volumeSettleTimer, 100);

    dispatchFor (60);
    // Noted before the restart, which sets the new deadline from its own moment.
    const auto restarted = juce::Time::getMillisecondCounterHiRes();
    std::thread ([&timers] { timers.runner.start (volumeSettleTimer, 100); }).join();

    timers.waitFrom (start);

    EXPECT_TRUE (timers.fired);
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - restarted, 100.0);
}
