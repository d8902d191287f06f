#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "support/Dispatch.h"
#include "support/XClient.h"

// JUCE's message loop as the build patches it (cmake/juce/juce_linux_XWindowSystem.patch): before it
// waits, it sends the requests that Xlib still holds in its buffer. Only JUCE's X event callback sent
// them, so a request made from a timer or a descriptor's callback (every repaint is drawn from the
// peer's vblank timer; without MIT-SHM nothing else sends the picture) reached the server only when the
// next X event came. A new title stands for them here: it waits for no reply, as a picture does not, and
// the X server shows it to another client whatever the server's extensions.
TEST (JuceXRequests, ARequestMadeFromATimerReachesTheServerWithoutAnotherEventArriving)
{
    juce::Component window ("before");
    window.setSize (60, 40);
    window.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    window.setVisible (true);
    ASSERT_NE (window.getPeer(), nullptr);
    const auto handle = (unsigned long) (juce::pointer_sized_int) window.getPeer()->getNativeHandle();

    ASSERT_TRUE (dispatchUntil ([&] { return xWindowName (handle) == "before"; }, (int) withSlack (2000)))
        << "the X server holds \"" << xWindowName (handle) << "\"";

    // The window's first paint is done and its vblank timer, which asks Xlib for the paint's completion
    // and so sends what is held, has stopped. Nothing comes from the X server afterwards: no one moves
    // the pointer or touches the window.
    dispatchFor (500);
    juce::Timer::callAfterDelay (1, [&] { window.setName ("after"); });

    EXPECT_TRUE (dispatchUntil ([&] { return xWindowName (handle) == "after"; }, (int) withSlack (2000)))
        << "the X server still holds \"" << xWindowName (handle) << "\"";
}
