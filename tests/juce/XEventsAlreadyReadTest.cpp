#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "support/Dispatch.h"
#include "support/XClient.h"

// JUCE's X event dispatch as the build patches it (cmake/juce/juce_linux_XWindowSystem.patch): an event
// that one of JUCE's calls took off the X connection while waiting for a reply is dispatched, though the
// connection's descriptor no longer shows it and nothing else arrives.
namespace
{
/** Reaches JUCE's refresh of the displays, which a peer calls when the desktop's scale changes. */
struct DisplayRefresh : juce::ComponentPeer
{
    using juce::ComponentPeer::forceDisplayUpdate;
};
} // namespace

TEST (JuceXEvents, AnEventThatAReplyTookOffTheConnectionIsDispatchedWithoutAnotherArriving)
{
    juce::DocumentWindow window ("resized", juce::Colours::grey, juce::DocumentWindow::allButtons);
    window.setUsingNativeTitleBar (true);
    window.setSize (200, 100);
    window.setVisible (true);
    dispatchFor (200);
    ASSERT_NE (window.getPeer(), nullptr);

    // Another program resizes the window; before the message loop sees the news, reading the displays'
    // work areas waits for replies without JUCE's display lock and takes the news into Xlib's queue.
    ASSERT_TRUE (resizeXWindow ((unsigned long) (juce::pointer_sized_int) window.getPeer()->getNativeHandle(), 300, 150));
    DisplayRefresh::forceDisplayUpdate();

    EXPECT_TRUE (dispatchUntil ([&] { return window.getWidth() == 300; }, (int) withSlack (1000)))
        << "the window is still " << window.getWidth() << " wide";
}
