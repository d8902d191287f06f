#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "support/Dispatch.h"
#include "support/XClient.h"

// A window's show as the build patches it (cmake/juce/juce_linux_Windowing.patch): the paint that makes
// the window's image, and sends JUCE's bounds once more, comes with the show, so that a size another
// program gives the window afterwards stays.
TEST (JuceWindowShow, KeepsASizeThatAnotherProgramGaveItBeforeJuceReadTheNews)
{
    juce::DocumentWindow window ("shown", juce::Colours::grey, juce::DocumentWindow::allButtons);
    window.setUsingNativeTitleBar (true);
    window.setSize (200, 100);
    window.setVisible (true);
    ASSERT_NE (window.getPeer(), nullptr);

    // Another program (a window manager, a tiling tool) sizes the window straight after its show; before
    // the message loop reads the news, JUCE paints what the show asked for, as its vblank timer would.
    ASSERT_TRUE (resizeXWindow ((unsigned long) (juce::pointer_sized_int) window.getPeer()->getNativeHandle(), 300, 150));
    window.getPeer()->performAnyPendingRepaintsNow();

    EXPECT_TRUE (dispatchUntil ([&] { return window.getWidth() == 300 && window.getHeight() == 150; }, (int) withSlack (2000)))
        << "the window is " << window.getWidth() << " x " << window.getHeight();
}
