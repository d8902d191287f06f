#include "widgets/DesktopMouse.h"

#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "support/Dispatch.h"

// Another program resizes the window while the panel is busy, and the panel's next call that waits for
// an X reply reads the resize off the connection before JUCE's descriptor callback saw it. The resize
// must still reach the window, although nothing else arrives on the connection afterwards.
TEST (QueuedWindowEvents, AResizeReadOffTheConnectionByAReplyIsStillDispatched)
{
    if (! DesktopMouse::hasDisplay())
        GTEST_SKIP() << "needs a display";

    juce::Component window;
    window.setBounds (50, 50, 200, 100);
    window.addToDesktop (0);
    window.setVisible (true);
    // Until the first paint's buffer is dropped, nothing more arrives from the server on its own.
    dispatchFor (4000);

    const auto id = (unsigned long) (juce::pointer_sized_uint) window.getWindowHandle();
    ASSERT_EQ (std::system (("xdotool windowsize " + std::to_string (id) + " 260 140").c_str()), 0);
    // The server has sent the resize by the time xdotool has its own reply; give it time to land.
    std::this_thread::sleep_for (std::chrono::milliseconds (200));

    // Waits for the pointer's position: the resize comes before that reply and goes into Xlib's queue.
    juce::Desktop::getMousePosition();

    EXPECT_TRUE (dispatchUntil ([&] { return window.getWidth() == 260 && window.getHeight() == 140; }, (int) withSlack (2000)))
        << window.getWidth() << " x " << window.getHeight();
}
