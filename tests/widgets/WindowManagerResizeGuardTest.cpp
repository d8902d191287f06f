#include "widgets/BorderBoundsConstrainer.h"
#include "widgets/NativeSizeHints.h"
#include "widgets/WindowManagerResizeGuard.h"
#include "widgets/DesktopMouse.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr int strip = 24;
constexpr double ratio = 268.0 / 411.0;

struct ResizeCase
{
    const char* name;
    juce::Rectangle<int> resizedTo; // what the window manager gives the window, strip included
};

void PrintTo (const ResizeCase& c, std::ostream* os)
{
    *os << c.name;
}

/** A native-title-bar window like the main one, resized the way a window manager does it: through its
    native peer, which hands the new bounds to the window without asking the constrainer. */
class WindowManagerResize : public testing::TestWithParam<ResizeCase>
{
protected:
    void SetUp() override
    {
        if (! DesktopMouse::hasDisplay())
            GTEST_SKIP() << "needs a display";

        window.setUsingNativeTitleBar (true);
        window.setResizable (true, true);
        constrainer.topInset = strip;
        window.setConstrainer (&constrainer);
        constrainer.setFixedAspectRatio (ratio);
        constrainer.setSizeLimits (208, 319, 386, 548);
        window.setBounds (100, 100, 268, 411 + strip);
        window.addToDesktop();
    }

    juce::DocumentWindow window { "resized", juce::Colours::black, juce::DocumentWindow::allButtons, false };
    BorderBoundsConstrainer constrainer;
};

TEST_P (WindowManagerResize, IsCorrectedThroughTheConstrainerKeepingTheCorner)
{
    const WindowManagerResizeGuard guard (window, constrainer);
    const auto given = GetParam().resizedTo;

    window.getPeer()->setBounds (given, false);

    const auto bounds = window.getBounds();
    const auto content = bounds.withTrimmedTop (strip);
    EXPECT_EQ (bounds.getPosition(), given.getPosition());
    EXPECT_GE (content.getWidth(), 208);
    EXPECT_GE (content.getHeight(), 319);
    EXPECT_LE (content.getHeight(), 548);
    EXPECT_NEAR (content.getWidth(), content.getHeight() * ratio, 1.0);
}

TEST_P (WindowManagerResize, BypassesTheConstrainerWithoutTheGuard)
{
    const auto given = GetParam().resizedTo;

    window.getPeer()->setBounds (given, false);

    EXPECT_EQ (window.getBounds(), given) << "JUCE now constrains a window manager's resize itself";
}

/** mutter's reading of the hints: the aspect ratio holds for the whole window, the base size (the menu
    strip) included; it answers a size off that ratio with one of about the same area on it. */
juce::Rectangle<int> wholeWindowAspect (const juce::Component& window)
{
    const auto hints = window.getProperties()["nativeSizeHints"];
    const auto bounds = window.getBounds();

    if ((int) hints[6] == 0)
        return bounds;

    const auto wanted = (double) hints[6] / (double) hints[7];
    const auto width = (int) std::lround (std::sqrt (bounds.getWidth() * bounds.getHeight() * wanted));
    const auto height = (int) std::lround (width / wanted);
    return std::abs (bounds.getWidth() - bounds.getHeight() * wanted) < 1.0 ? bounds : bounds.withSize (width, height);
}

TEST_F (WindowManagerResize, AWindowManagerReadingTheRatioAnotherWayEndsWithTheHintGoneAndTheWindowAtItsSize)
{
    NativeSizeHints::allowedBy (constrainer).applyTo (window);
    const WindowManagerResizeGuard guard (window, constrainer);
    const auto start = window.getBounds();

    // Each answer of the window manager to what the window asked for last, the first its placement; the
    // window's own requests may wait a moment on the message loop.
    for (int answers = 0; answers < 20; ++answers)
    {
        const auto answer = wholeWindowAspect (window);

        if (answer == start && window.getBounds() == start)
            break;

        if (answer != window.getBounds())
            window.getPeer()->setBounds (answer, false);

        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    }

    EXPECT_EQ (window.getBounds(), start);
    EXPECT_EQ ((int) window.getProperties()["nativeSizeHints"][6], 0) << "the aspect hint is still asked for";
}

INSTANTIATE_TEST_SUITE_P (Resizes, WindowManagerResize,
                          testing::Values (ResizeCase { "CornerOutwards", { 100, 100, 330, 470 } },
                                           ResizeCase { "PastTheLargest", { 100, 100, 700, 800 } },
                                           ResizeCase { "PastTheSmallest", { 100, 100, 120, 150 } },
                                           ResizeCase { "SidewaysOnly", { 100, 100, 300, 411 + strip } },
                                           ResizeCase { "LeftEdgeInwards", { 140, 100, 228, 411 + strip } }),
                          [] (const testing::TestParamInfo<ResizeCase>& instance) { return std::string (instance.param.name); });
} // namespace
