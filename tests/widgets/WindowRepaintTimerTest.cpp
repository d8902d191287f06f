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

    // The back buffer is kept 3 s after the last paint, by a timer of its own: JUCE kept the repaint
    // timer ticking until then.
    runMessageLoop (1000);
    ASSERT_GT (window.paints, 0);

    const auto before = wakeUpsOfThreads ("JUCE Timer");
    runMessageLoop (1000);
    const auto idleWakeUps = wakeUpsOfThreads ("JUCE Timer") - before;

    // A window's repaint timer would add 100 a second (Xvfb reports no refresh rate).
    EXPECT_LT (idleWakeUps, 40);

    const auto paintsBefore = window.paints;
    window.repaint();
    runMessageLoop (500);
    EXPECT_GT (window.paints, paintsBefore);
}
