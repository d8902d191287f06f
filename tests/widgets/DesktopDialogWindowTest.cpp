/*
 * Checks that the dialog window has a native window just while it is visible, and that a native
 * title bar takes nothing from the content's size. The fixture builds a hidden window around a
 * plain component of 531 by 212 and skips without a display.
 */
#include "widgets/DesktopDialogWindow.h"
#include "widgets/DesktopMouse.h"

#include <gtest/gtest.h>

namespace
{
struct DesktopDialog : testing::Test
{
    void SetUp() override
    {
        if (! DesktopMouse::hasDisplay())
            GTEST_SKIP() << "needs a display";

        content.setSize (531, 212);
        window = std::make_unique<DesktopDialogWindow> ("dialog", content, false);
    }

    // Declared before the window that refers to it, so that it outlives it.
    juce::Component content;
    std::unique_ptr<DesktopDialogWindow> window;
};

TEST_F (DesktopDialog, HasNoNativeWindowUntilShownAndNoneOnceHiddenAgain)
{
    EXPECT_FALSE (window->isOnDesktop());

    window->setVisible (true);
    ASSERT_TRUE (window->isOnDesktop());
    EXPECT_TRUE (window->isShowing());

    // Calls what a click on the title bar's close button would call.
    window->closeButtonPressed();
    EXPECT_FALSE (window->isVisible());
    EXPECT_FALSE (window->isOnDesktop());

    window->setVisible (true);
    EXPECT_TRUE (window->isOnDesktop());
}

TEST_F (DesktopDialog, IsExactlyItsContentsSizeWithANativeTitleBar)
{
    EXPECT_EQ (window->getBounds().getWidth(), 531);
    EXPECT_EQ (window->getBounds().getHeight(), 212);

    // The peer exists from here on, so its bounds can be read only after showing.
    window->setVisible (true);
    EXPECT_TRUE (window->isUsingNativeTitleBar());
    EXPECT_EQ (window->getPeer()->getBounds().getWidth(), 531);
    EXPECT_EQ (window->getPeer()->getBounds().getHeight(), 212);
    EXPECT_EQ (content.getBounds(), juce::Rectangle<int> (0, 0, 531, 212));
}
} // namespace
