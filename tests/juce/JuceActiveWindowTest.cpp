#include <functional>

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "support/Dispatch.h"
#include "support/XClient.h"

// JUCE's active window as the build patches it (cmake/juce/juce_TopLevelWindow.patch and
// juce_linux_Windowing.patch): no timer looks every 1.7 s; the X focus coming and going, and a window
// shown or hidden, make JUCE look which of the program's windows is active.
namespace
{
struct TitledWindow : juce::DocumentWindow
{
    explicit TitledWindow (const juce::String& name)
        : juce::DocumentWindow (name, juce::Colours::grey, juce::DocumentWindow::allButtons)
    {
        setUsingNativeTitleBar (true);
        setSize (200, 100);
    }

    unsigned long xWindow() { return (unsigned long) (juce::pointer_sized_int) getPeer()->getNativeHandle(); }

    /** Waits until JUCE has handled the X focus events of the window's showing, which its handlers
        interpret by asking where the focus is when they run: handled after a later focus change, they
        would be misread. X tells events in order, so a resize asked for later is seen later. */
    bool focusEventsHandled()
    {
        const auto width = getWidth() + 1;
        return resizeXWindow (xWindow(), (unsigned int) width, (unsigned int) getHeight())
               && dispatchUntil ([&] { return getWidth() == width; }, (int) withSlack (2000));
    }
};
} // namespace

TEST (JuceActiveWindow, FollowsTheXFocusBetweenTheProgramsWindowsAndOtherPrograms)
{
    TitledWindow first ("first"), second ("second");
    first.setVisible (true);
    second.setVisible (true);
    ASSERT_TRUE (dispatchUntil ([&] { return second.isActiveWindow(); }, (int) withSlack (2000)))
        << "the window shown last has the focus";
    ASSERT_TRUE (first.focusEventsHandled() && second.focusEventsHandled());

    struct Step
    {
        const char* what;
        TitledWindow* focused;
    };

    for (const auto& step : { Step { "another window of the program", &first },
                              Step { "another program (the desktop)", nullptr },
                              Step { "back to the program", &second } })
    {
        SCOPED_TRACE (step.what);
        ASSERT_TRUE (focusXWindow (step.focused != nullptr ? step.focused->xWindow() : 0));

        EXPECT_TRUE (dispatchUntil ([&]
                                    {
                                        return first.isActiveWindow() == (step.focused == &first)
                                               && second.isActiveWindow() == (step.focused == &second);
                                    },
                                    (int) withSlack (2000)))
            << "first " << (first.isActiveWindow() ? "active" : "inactive")
            << ", second " << (second.isActiveWindow() ? "active" : "inactive");
        EXPECT_EQ (juce::Process::isForegroundProcess(), step.focused != nullptr);
    }

    second.setVisible (false);
    EXPECT_TRUE (dispatchUntil ([&] { return ! second.isActiveWindow(); }, (int) withSlack (2000)))
        << "a hidden window is not active";
}

// With no component holding the keyboard, JUCE keeps the window that was active as the active one, and no
// focus change of a component tells it otherwise: only its own looking again did.
TEST (JuceActiveWindow, WithNoComponentHoldingTheKeyboardStillGoesInactive)
{
    struct Case
    {
        const char* what;
        std::function<void (TitledWindow&)> change;
    };

    for (const auto& c : { Case { "when another program takes the focus", [] (TitledWindow&) { ASSERT_TRUE (focusXWindow (0)); } },
                           Case { "when it is hidden", [] (TitledWindow& window) { window.setVisible (false); } } })
    {
        SCOPED_TRACE (c.what);
        TitledWindow window ("window");
        window.setVisible (true);
        ASSERT_TRUE (dispatchUntil ([&] { return window.isActiveWindow(); }, (int) withSlack (2000)));
        ASSERT_TRUE (window.focusEventsHandled());

        window.giveAwayKeyboardFocus();
        // JUCE looks again 10 ms after a focus change, and the window stays active. (Looking later, after
        // the change below, it would find the right answer however it was asked.)
        dispatchFor (100);
        ASSERT_TRUE (window.isActiveWindow());
        ASSERT_EQ (juce::Component::getCurrentlyFocusedComponent(), nullptr);

        c.change (window);
        EXPECT_TRUE (dispatchUntil ([&] { return ! window.isActiveWindow(); }, (int) withSlack (2000)));
    }
}
