/*
 * Tests where the loopback window goes beside the panel and how the window itself is set up. The
 * placement is checked first as plain arithmetic, without a display: loopbackWindowX picks a side
 * of the panel, and loopbackWindowPosition also keeps the whole window inside the monitor's user
 * area. The LoopbackWindow tests then create the real window around a dialog and show it beside a
 * panel on the desktop, so they are skipped where there is no display.
 */
#include "routing/LoopbackDialogPlacement.h"
#include "routing/LoopbackDialogWindow.h"
#include "widgets/DesktopMouse.h"

#include <gtest/gtest.h>

namespace
{
struct PlacementCase
{
    int panelX, panelWidth, monitorWidth, windowWidth, expectedX;
};

// GoogleTest finds this by argument type, so it must stay in the namespace of PlacementCase;
// failures then print the numbers instead of raw bytes.
void PrintTo (const PlacementCase& c, std::ostream* os)
{
    *os << "panel x " << c.panelX << " width " << c.panelWidth << ", monitor " << c.monitorWidth << ", window " << c.windowWidth;
}

class LoopbackWindowPlacement : public testing::TestWithParam<PlacementCase>
{
};

TEST_P (LoopbackWindowPlacement, GoesToTheSideWithMoreRoom)
{
    const auto& c = GetParam();
    EXPECT_EQ (loopbackWindowX (c.panelX, c.panelWidth, c.monitorWidth, c.windowWidth), c.expectedX);
}

// On the right, x is the panel's right edge, 100 + 358 = 458; on the left it is the panel's x less
// the window's width, 1000 - 322 = 678. The result may lie off the monitor, as 1458 does. Test
// names come from panelX, so two cases must not share it.
INSTANTIATE_TEST_SUITE_P (Cases, LoopbackWindowPlacement,
                          testing::Values (PlacementCase { 100, 358, 1440, 322, 458 },   // more room on the right
                                           PlacementCase { 1000, 358, 1440, 322, 678 },  // more room on the left
                                           PlacementCase { 1100, 358, 1440, 322, 1458 }, // panel past the right edge
                                           PlacementCase { 702, 358, 1440, 322, 380 }), // equal room: left
                          [] (const testing::TestParamInfo<PlacementCase>& instance)
                          { return "PanelAt" + std::to_string (instance.param.panelX); });

struct PositionCase
{
    const char* name;
    juce::Rectangle<int> panel, userArea;
    juce::Point<int> expected;
};

void PrintTo (const PositionCase& c, std::ostream* os)
{
    *os << c.name;
}

class LoopbackWindowPosition : public testing::TestWithParam<PositionCase>
{
};

TEST_P (LoopbackWindowPosition, KeepsTheRuleWhereItFitsAndStaysInTheUserArea)
{
    const auto& c = GetParam();
    const juce::Point<int> window { 322, 344 };
    const auto position = loopbackWindowPosition (c.panel, c.userArea, window);

    EXPECT_EQ (position, c.expected);
    // Holds for the window's whole rectangle, so a wrong expected value in a case cannot hide a
    // window that sticks out.
    EXPECT_TRUE (c.userArea.contains (juce::Rectangle<int> (position.x, position.y, window.x, window.y)));
}

// Where neither side fits, x is pulled back into the area: in NoRoomEitherSide the right side
// would end at 458 + 322 = 780, past 640, so x becomes 640 - 322 = 318 and the window overlaps the
// panel. Height works alike: in NearTheBottom 700 + 344 passes 900, so y becomes 900 - 344 = 556.
INSTANTIATE_TEST_SUITE_P (
    Cases, LoopbackWindowPosition,
    testing::Values (PositionCase { "RoomOnTheRight", { 100, 80, 358, 548 }, { 0, 0, 1440, 900 }, { 458, 80 } },
                     PositionCase { "RoomOnTheLeft", { 1000, 80, 358, 548 }, { 0, 0, 1440, 900 }, { 678, 80 } },
                     // The rule's right side would be off screen at 1458; the left side fits.
                     PositionCase { "PanelPastTheRightEdge", { 1100, 80, 358, 548 }, { 0, 0, 1440, 900 }, { 778, 80 } },
                     PositionCase { "SecondMonitor", { 1540, 80, 358, 548 }, { 1440, 0, 1920, 1080 }, { 1898, 80 } },
                     PositionCase { "MonitorBelowTheMain", { 1500, 1500, 268, 435 }, { 1000, 1080, 1920, 1040 }, { 1768, 1500 } },
                     PositionCase { "NearTheBottom", { 100, 700, 358, 548 }, { 0, 0, 1440, 900 }, { 458, 556 } },
                     PositionCase { "NoRoomEitherSide", { 100, 80, 358, 548 }, { 0, 24, 640, 1000 }, { 318, 80 } }),
    [] (const testing::TestParamInfo<PositionCase>& instance) { return std::string (instance.param.name); });

struct LoopbackWindow : testing::Test
{
    void SetUp() override
    {
        if (! DesktopMouse::hasDisplay())
            GTEST_SKIP() << "needs a display";

        window = createLoopbackDialogWindow (dialog);
    }

    void TearDown() override
    {
        // Also runs after a skipped SetUp, when no window was made.
        if (window != nullptr)
            window->setVisible (false);
    }

    // The order matters: the window is destroyed first, then the dialog it shows, then the state
    // the dialog follows. The dialog is a member here, so the window must not own it.
    PanelState state;
    LoopbackDialog dialog { state, [] (Loopback) {} };
    std::unique_ptr<juce::DialogWindow> window;
};

TEST_F (LoopbackWindow, IsAHiddenResizableWindowKeepingTheArtworksProportions)
{
    EXPECT_EQ (window->getName(), "PatchWEAVE Loopback");
    EXPECT_FALSE (window->isVisible());
    EXPECT_FALSE (window->isOnDesktop());
    EXPECT_TRUE (window->isResizable());
    EXPECT_TRUE (window->isUsingNativeTitleBar());
    EXPECT_EQ (window->getContentComponent(), &dialog);
    ASSERT_NE (window->getConstrainer(), nullptr);
    EXPECT_EQ (window->getWidth(), 322);
    EXPECT_EQ (window->getHeight(), 344);
    EXPECT_EQ (dialog.getBounds().getWidth(), 322);

    const auto& constrainer = *window->getConstrainer();
    // Divided as floats and then widened, since a division in doubles gives a value too far off
    // for this comparison. 322 x 344 has the same proportions.
    EXPECT_DOUBLE_EQ (constrainer.getFixedAspectRatio(), (double) (161.0f / 172.0f));
    EXPECT_EQ (constrainer.getMinimumWidth(), 214);
    EXPECT_EQ (constrainer.getMinimumHeight(), 229);
    EXPECT_EQ (constrainer.getMaximumWidth(), 322);
    EXPECT_EQ (constrainer.getMaximumHeight(), 344);
}

TEST_F (LoopbackWindow, ShowsBesideThePanelAtItsHeight)
{
    juce::Component panel;
    panel.setBounds (100, 80, 358, 548);
    panel.addToDesktop (0);
    panel.setVisible (true);

    showLoopbackWindow (panel, *window);

    const auto monitorWidth = panel.getParentMonitorArea().getWidth();
    EXPECT_TRUE (window->isVisible());
    EXPECT_FALSE (window->isAlwaysOnTop());
    // Takes the width of the monitor the test runs on; at 1440 the expected x is 458.
    EXPECT_EQ (window->getPosition(), juce::Point<int> (loopbackWindowX (100, 358, monitorWidth, 322), 80));
    EXPECT_EQ (window->getWidth(), 322);
    EXPECT_EQ (window->getHeight(), 344);
}
TEST_F (LoopbackWindow, BesideAPanelOnASecondMonitorStaysOnThatMonitor)
{
    // A second monitor to the right of the virtual display's, as JUCE would list it.
    auto& displays = const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays());
    // A copy, to put the list back afterwards: the desktop's displays are shared by the whole
    // process.
    const auto listed = displays.displays;
    auto second = listed.getFirst();
    second.isMain = false;
    // The right edge is read before totalArea is overwritten, so it is still the first monitor's
    // and the two areas touch without overlapping.
    second.totalArea = second.userArea = { second.totalArea.getRight(), 0, 1024, 768 };
    displays.displays.add (second);

    juce::Component panel;
    // Leaves 300 - 268 = 32 pixels to the right of the panel, too few for the window, so it has to
    // go left.
    panel.setBounds (second.userArea.getRight() - 300, 40, 268, 435);
    panel.addToDesktop (0);
    panel.setVisible (true);

    showLoopbackWindow (panel, *window);
    const auto placed = window->getBounds();
    // Restored before the checks, so that later tests find the real displays again.
    displays.displays = listed;

    EXPECT_TRUE (second.userArea.contains (placed)) << placed.toString();
    EXPECT_EQ (placed.getRight(), panel.getX());
    EXPECT_EQ (placed.getY(), 40);
}
} // namespace
