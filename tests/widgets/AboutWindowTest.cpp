/*
 * Checks the About window's content by its bounds and drawn pixels, then the dialog around it by
 * sending mouse and key input through DesktopMouse. The dialog tests share a fixture that builds a
 * hidden window around the content and skips without a display. After an input they run the
 * message loop for 100 ms, since a modal state ends through messages. The last test blocks in
 * runAboutDialog, so timers do its clicking and looking from inside that loop.
 */
#include "TelvBinaryData.h"
#include "widgets/AboutDialogWindow.h"
#include "widgets/AboutWindow.h"
#include "widgets/DesktopMouse.h"

#include <gtest/gtest.h>

namespace
{
// Returns the smallest rectangle around the pixels that differ, empty if none do. Differences at
// (3, 5) and (7, 6) give x 3, y 5, width 5 and height 2. The area has to lie within both pictures.
juce::Rectangle<int> areaThatDiffers (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> within)
{
    juce::Rectangle<int> area;

    for (int y = within.getY(); y < within.getBottom(); ++y)
        for (int x = within.getX(); x < within.getRight(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                area = area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : area.getUnion ({ x, y, 1, 1 });

    return area;
}

/** Runs an action once after a delay, or never if it goes out of scope first. */
class OneShot : private juce::Timer
{
public:
    // The action runs on the message thread and only while a message loop is running.
    OneShot (int milliseconds, std::function<void()> actionToRun) : action (std::move (actionToRun)) { startTimer (milliseconds); }
    // Stopping here keeps the action from using variables it captured by reference after their
    // scope has ended.
    ~OneShot() override { stopTimer(); }

private:
    void timerCallback() override
    {
        // A JUCE timer repeats, so it is stopped before the action, which may itself run for
        // longer than the interval.
        stopTimer();
        action();
    }

    std::function<void()> action;
};

TEST (AboutWindow, ShowsNameAndVersionLeftAlignedInItsBox)
{
    AboutWindow about;
    // The project's version with a fourth part, as the panel has always shown it.
    EXPECT_EQ (about.getVersionText(), "Ostrel v" OSTREL_PROJECT_VERSION ".0");
    EXPECT_EQ (about.getBounds(), juce::Rectangle<int> (531, 212));
    EXPECT_EQ (about.getVersionTextBox(), juce::Rectangle<int> (285, 181, 200, 20));

    // Hide the close button: everything the window draws over its picture is then the version text.
    about.getCloseButton().setVisible (false);
    const auto drawn = about.createComponentSnapshot (about.getLocalBounds());
    const auto picture = juce::ImageCache::getFromMemory (TELVBIN::about_png, TELVBIN::about_pngSize);

    const auto text = areaThatDiffers (drawn, picture, about.getLocalBounds());
    ASSERT_FALSE (text.isEmpty());
    EXPECT_TRUE (about.getVersionTextBox().contains (text)) << text.toString();
    // Together these limits show the left alignment: a text narrower than 150 centred in the 200
    // wide box would start beyond 285 + 25 = 310.
    EXPECT_LT (text.getX(), 285 + 4);
    EXPECT_LT (text.getWidth(), 150);
}

TEST (AboutWindow, CloseButtonAndLinkLieOverThePrintedOnes)
{
    AboutWindow about;
    EXPECT_EQ (about.getCloseButton().getBounds(), juce::Rectangle<int> (116, 171, 48, 17));
    EXPECT_EQ (about.getWebLink().getBounds(), juce::Rectangle<int> (67, 143, 140, 16));
    EXPECT_EQ (about.getWebLink().getURL().toString (false), juce::String (OSTREL_PRODUCT_URL));
    // The picture already shows the link's words, so text on the button would be drawn over them.
    EXPECT_TRUE (about.getWebLink().getButtonText().isEmpty());
}

// The content is declared before the window that shows it, so the window is destroyed first.
struct AboutDialog : testing::Test
{
    void SetUp() override
    {
        if (! DesktopMouse::hasDisplay())
            GTEST_SKIP() << "needs a display";

        window = createAboutDialogWindow (about);
    }

    void TearDown() override
    {
        // TearDown also runs after a skip in SetUp, when there is no window.
        if (window != nullptr)
            window->setVisible (false);
    }

    // DesktopMouse takes positions in the window's coordinates, so the button's centre is
    // converted from its own.
    juce::Point<int> closeButtonCentre()
    {
        auto& button = about.getCloseButton();
        return window->getLocalPoint (&button, button.getLocalBounds().getCentre());
    }

    static void runMessageLoop() { juce::MessageManager::getInstance()->runDispatchLoopUntil (100); }

    AboutWindow about;
    std::unique_ptr<juce::DialogWindow> window;
};

TEST_F (AboutDialog, IsAHiddenFixedSizeWindowAroundTheContent)
{
    EXPECT_EQ (window->getName(), "About Ostrel");
    EXPECT_FALSE (window->isVisible());
    EXPECT_FALSE (window->isResizable());
    EXPECT_TRUE (window->isUsingNativeTitleBar());
    EXPECT_EQ (window->getContentComponent(), &about);
    EXPECT_FALSE (window->isOnDesktop());
    EXPECT_EQ (window->getWidth(), 531);
    EXPECT_EQ (window->getHeight(), 212);
}

TEST_F (AboutDialog, CloseButtonEndsTheModalState)
{
    // This returns at once, unlike runAboutDialog; true asks for the keyboard focus.
    window->enterModalState (true);
    runMessageLoop();
    ASSERT_TRUE (window->isCurrentlyModal());

    DesktopMouse mouse (*window);
    mouse.click (closeButtonCentre());
    runMessageLoop();

    EXPECT_FALSE (window->isCurrentlyModal());
}

TEST_F (AboutDialog, EscapeKeyEndsTheModalState)
{
    window->enterModalState (true);
    runMessageLoop();
    ASSERT_TRUE (window->isCurrentlyModal());

    DesktopMouse keyboard (*window);
    EXPECT_TRUE (keyboard.pressKey (juce::KeyPress (juce::KeyPress::escapeKey)));
    runMessageLoop();

    EXPECT_FALSE (window->isCurrentlyModal());
    EXPECT_FALSE (window->isVisible());
}

// The first timer records the state and clicks after 200 ms, while runAboutDialog is still
// blocking; the checks follow once it has returned.
TEST_F (AboutDialog, RunsModallyBelowThePanelUntilClosed)
{
    juce::Component panel;
    panel.setBounds (60, 70, 268, 411);
    panel.addToDesktop (0);
    panel.setVisible (true);

    juce::Point<int> positionWhileOpen;
    bool modalWhileOpen = false;
    const OneShot closer (200, [&]
    {
        positionWhileOpen = window->getScreenPosition();
        modalWhileOpen = window->isCurrentlyModal() && window->isVisible();
        DesktopMouse (*window).click (closeButtonCentre());
    });

    // Should the click not close it, end the loop anyway so that the test fails instead of hanging.
    bool neededFallback = false;
    const OneShot fallback (5000, [&]
    {
        if (window->isCurrentlyModal())
        {
            neededFallback = true;
            window->exitModalState (1);
        }
    });

    runAboutDialog (panel, *window);

    EXPECT_FALSE (neededFallback);

    EXPECT_TRUE (modalWhileOpen);
    // The panel is at (60, 70), so the dialog opens at its left edge and 50 below its top.
    EXPECT_EQ (positionWhileOpen, juce::Point<int> (60, 120));
    EXPECT_FALSE (window->isVisible());
    EXPECT_FALSE (window->isCurrentlyModal());
}
} // namespace
