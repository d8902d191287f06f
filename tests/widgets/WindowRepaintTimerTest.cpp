#include "widgets/DesktopMouse.h"

#include <gtest/gtest.h>


namespace
{
/** Context switches so far of this process's threads with the given name: how often they woke up. */
long long wakeUpsOfThreads (const std::string& name)
{
    long long total = 0;

    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
    {
        if (task.getChildFile ("comm").loadFileAsString().trim() != juce::String (name))
            continue;

        juce::StringArray lines;
        lines.addLines (task.getChildFile ("status").loadFileAsString());

        for (const auto& line : lines)
            if (line.startsWith ("voluntary_ctxt_switches") || line.startsWith ("nonvoluntary_ctxt_switches"))
                total += line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();
    }

    return total;
}

struct CountingPaints : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::black);
        ++paints;
    }

    int paints = 0;
};

void runMessageLoop (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace

// JUCE keeps a repaint timer per native window at the display's refresh rate; this program's build
// runs it only while a window has something to paint.
TEST (WindowRepaintTimer, SleepsWhileNothingIsToBePaintedAndWakesForARepaint)
{
    if (! DesktopMouse::hasDisplay())
        GTEST_SKIP() << "needs a display";

    CountingPaints window;
    window.setBounds (50, 50, 200, 100);
    window.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    window.setVisible (true);

    // JUCE keeps the window's back buffer 3 s after its last paint, and the timer until it is gone.
    runMessageLoop (4000);
    ASSERT_GT (window.paints, 0);

    const auto before = wakeUpsOfThreads ("JUCE Timer");
    runMessageLoop (1000);
    const auto idleWakeUps = wakeUpsOfThreads ("JUCE Timer") - before;

    // JUCE's timer thread looks in every 100 ms on its own; a window's timer would add 100 a second.
    EXPECT_LT (idleWakeUps, 40);

    const auto paintsBefore = window.paints;
    window.repaint();
    runMessageLoop (500);
    EXPECT_GT (window.paints, paintsBefore);
}
