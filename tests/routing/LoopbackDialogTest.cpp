/*
 * Tests the loopback dialog on a panel state of its own: where it puts dots, buttons and curves at
 * a given size, which artwork it draws, and when it tells a choice. ShownDialog joins the state,
 * the dialog and a counter of choices; the tests act through the dialog's size, setLoopback, the
 * mouse or a change of the state, then read back what the dialog shows and what it told. The ways
 * to select a pair differ: a click tells a choice even when repeated, setLoopback tells one only
 * for a newly set pair, and a state change tells none.
 */
#include "TelvBinaryData.h"
#include "routing/LoopbackDialog.h"
#include "support/PixelDifference.h"
#include "widgets/DesktopMouse.h"

#include <gtest/gtest.h>

namespace
{
/** One of the dialog's two source buttons, by its component ID. */
juce::ImageButton& source (juce::Component& dialog, const char* id)
{
    // The ID must name an image button that is a direct child of the dialog, since the result of
    // the cast is used at once. IDs changed in the dialog must be changed in these tests too.
    return *dynamic_cast<juce::ImageButton*> (dialog.findChildWithID (id));
}
using Point = juce::Point<float>;

/** The dialog as the panel makes it, on a state of its own with the interface's controls live,
    counting the choices it tells. */
struct ShownDialog
{
    // Runs after the members are built, so the dialog is already there and learns of the
    // connection as a change of its state.
    ShownDialog() { state.change ([] (PanelValues& v) { v.connected = true; }); }

    // Reads and clears the count, so that a step sees just the choices told since the last call.
    int takeChoices() { return std::exchange (choices, 0); }

    // Declared before the dialog, which is built on the state and whose callback writes the count:
    // members are destroyed in reverse order, so both outlive it.
    PanelState state;
    int choices = 0;
    LoopbackDialog dialog { state, [this] (Loopback) { ++choices; } };
};

// The layout expected at one dialog size. Values are filled in by position, so reordering fields
// means reordering the braces of the cases below.
struct GeometryCase
{
    int width, height;
    Point recording3, recording4, hardware1, hardware2, virtual3, virtual4;
    juce::Rectangle<int> hardwareButton, virtualButton;
    Point control1, control2, control3, control4;
};

class LoopbackGeometry : public testing::TestWithParam<GeometryCase>
{
};

TEST_P (LoopbackGeometry, PlacesDotsButtonsAndCurvesInWholePixels)
{
    const auto& c = GetParam();
    ShownDialog shown;
    auto& dialog = shown.dialog;
    // A new size is laid out before setSize returns, so paths and button bounds can be read right
    // away.
    dialog.setSize (c.width, c.height);

    const auto& hardware = dialog.hardwarePaths;
    const auto& virtualPair = dialog.virtualPaths;
    // The pairs start at dots of their own but share the recording dots at the other end: the
    // first path of either pair ends at recording3, the second at recording4.
    EXPECT_EQ (hardware[0].start, c.hardware1);
    EXPECT_EQ (hardware[1].start, c.hardware2);
    EXPECT_EQ (virtualPair[0].start, c.virtual3);
    EXPECT_EQ (virtualPair[1].start, c.virtual4);
    EXPECT_EQ (hardware[0].end, c.recording3);
    EXPECT_EQ (hardware[1].end, c.recording4);
    EXPECT_EQ (virtualPair[0].end, c.recording3);
    EXPECT_EQ (virtualPair[1].end, c.recording4);
    EXPECT_EQ (source (dialog, "hardwarePair").getBounds(), c.hardwareButton);
    EXPECT_EQ (source (dialog, "virtualPair").getBounds(), c.virtualButton);
    EXPECT_EQ (hardware[0].control, c.control1);
    EXPECT_EQ (hardware[1].control, c.control2);
    EXPECT_EQ (virtualPair[0].control, c.control3);
    EXPECT_EQ (virtualPair[1].control, c.control4);
    // Shows that the curve was really built, not just its points stored. The start is the top left
    // corner of the curve's bounds, which JUCE counts as inside: at 322 x 344 it is (105, 105),
    // with the control point (128, 288) and the end (275, 211) to the right and below.
    EXPECT_TRUE (hardware[0].path.getBounds().contains (c.hardware1));
}

// The second size is half the first with fractions dropped: recording3 goes from (275, 211) to
// (137, 105), a button side from 39 to 19. Names such as At322x344 must stay unique, as GoogleTest
// requires.
INSTANTIATE_TEST_SUITE_P (
    Sizes, LoopbackGeometry,
    testing::Values (
        GeometryCase { 322, 344, { 275, 211 }, { 275, 259 }, { 105, 105 }, { 105, 150 }, { 105, 214 }, { 105, 258 },
                       { 30, 108, 39, 39 }, { 30, 217, 39, 39 }, { 128, 288 }, { 99, 318 }, { 186, 254 }, { 186, 302 } },
        GeometryCase { 161, 172, { 137, 105 }, { 137, 129 }, { 52, 52 }, { 52, 75 }, { 52, 107 }, { 52, 129 },
                       { 15, 54, 19, 19 }, { 15, 108, 19, 19 }, { 64, 144 }, { 49, 159 }, { 93, 127 }, { 93, 151 } }),
    [] (const testing::TestParamInfo<GeometryCase>& instance)
    { return "At" + std::to_string (instance.param.width) + "x" + std::to_string (instance.param.height); });

// The cache hands out a shared image, and rescaled returns the image itself when the size already
// fits, hence the copy. The resampling quality has to suit the dialog's own, or pixels would
// differ even for the right artwork.
juce::Image artworkAt (const char* data, int size, int width, int height)
{
    return juce::ImageCache::getFromMemory (data, size).createCopy().rescaled (width, height, juce::Graphics::highResamplingQuality);
}

TEST (LoopbackDialog, UnlitBackgroundSwitchesToTheLargeArtworkAbove209Pixels)
{
    ShownDialog shown;
    auto& dialog = shown.dialog;

    for (auto [width, height, large] : { std::tuple { 209, 223, false }, std::tuple { 210, 224, true } })
    {
        dialog.setSize (width, height);
        const auto small1x = artworkAt (TELVBIN::loopback_off_1x_png, TELVBIN::loopback_off_1x_pngSize, width, height);
        const auto large2x = artworkAt (TELVBIN::loopback_off_2x_png, TELVBIN::loopback_off_2x_pngSize, width, height);
        const auto lit2x = artworkAt (TELVBIN::loopback_on_2x_png, TELVBIN::loopback_on_2x_pngSize, width, height);
        ASSERT_FALSE (samePixels (small1x, large2x)) << "the two artwork sizes must differ to tell them apart";

        EXPECT_TRUE (samePixels (dialog.unlitPicture(), large ? large2x : small1x)) << "width " << width;

        // The buttons' lit look does not follow the switch: at 209 as at 210 it is compared with
        // the same region of the large lit artwork, within a tolerance.
        for (auto* button : { &source (dialog, "hardwarePair"), &source (dialog, "virtualPair") })
            EXPECT_LE (largestPixelDifference (button->getDownImage(), lit2x.getClippedImage (button->getBounds())),
                       regionResampleTolerance) << "width " << width;
    }
}

TEST (LoopbackDialog, SettingTheStateTellsAChoiceOnlyForRealChanges)
{
    ShownDialog shown;
    auto& dialog = shown.dialog;
    EXPECT_EQ (dialog.loopback(), Loopback::none);

    struct Step
    {
        Loopback set;
        int choices;
    };

    const auto hardware = Loopback::hardwarePair, virtualPair = Loopback::virtualPair, none = Loopback::none;

    // Starts from none. A pair counts once when it replaces none or the other pair, and not when
    // set again; going back to none is a change too but tells nothing, hence the zeros for both
    // none steps.
    for (auto step : { Step { hardware, 1 }, Step { hardware, 0 }, Step { virtualPair, 1 }, Step { virtualPair, 0 },
                       Step { none, 0 }, Step { virtualPair, 1 }, Step { hardware, 1 }, Step { none, 0 } })
    {
        dialog.setLoopback (step.set);
        EXPECT_EQ (dialog.loopback(), step.set) << "after setting " << codeOf (step.set);
        EXPECT_EQ (shown.takeChoices(), step.choices) << "after setting " << codeOf (step.set);
        EXPECT_FALSE (source (dialog, "hardwarePair").getToggleState() && source (dialog, "virtualPair").getToggleState());
    }

}

TEST (LoopbackDialog, DrawsTheSelectedPairsCurvesOnly)
{
    ShownDialog shown;
    auto& dialog = shown.dialog;
    const auto green = juce::Colour (0xff008000);
    // Renders the dialog anew at each call, so the pixel shows the selection of that moment. The
    // casts lose nothing for dots on whole pixels.
    const auto pixelAt = [&dialog] (Point p) { return dialog.createComponentSnapshot (dialog.getLocalBounds()).getPixelAt ((int) p.x, (int) p.y); };

    dialog.setLoopback (Loopback::hardwarePair);
    EXPECT_EQ (pixelAt (dialog.hardwarePaths[0].start), green);
    EXPECT_EQ (pixelAt (dialog.hardwarePaths[1].end), green);
    // Checked at a start dot because the end dots are shared: virtualPaths[1].end is the very
    // point just found green for the hardware pair.
    EXPECT_NE (pixelAt (dialog.virtualPaths[0].start), green);

    dialog.setLoopback (Loopback::virtualPair);
    EXPECT_EQ (pixelAt (dialog.virtualPaths[0].start), green);
    EXPECT_NE (pixelAt (dialog.hardwarePaths[0].start), green);

    dialog.setLoopback (Loopback::none);
    EXPECT_NE (pixelAt (dialog.virtualPaths[0].start), green);
    EXPECT_NE (pixelAt (dialog.hardwarePaths[0].end), green);
}

TEST (LoopbackDialog, ClickingAButtonSelectsItsPairAndAlwaysTellsTheChoice)
{
    if (! DesktopMouse::hasDisplay())
        GTEST_SKIP() << "needs a display";

    ShownDialog shown;
    auto& dialog = shown.dialog;
    dialog.setTopLeftPosition (40, 40);
    dialog.addToDesktop (0);
    dialog.setVisible (true);
    DesktopMouse mouse (dialog);

    const auto hardware = source (dialog, "hardwarePair").getBounds().getCentre();
    const auto virtualPair = source (dialog, "virtualPair").getBounds().getCentre();

    // The hardware button is clicked twice on purpose: the second click changes nothing, yet must
    // count as a choice, unlike a repeated setLoopback.
    for (auto [where, state] : { std::pair { hardware, Loopback::hardwarePair }, std::pair { hardware, Loopback::hardwarePair },
                                 std::pair { virtualPair, Loopback::virtualPair } })
    {
        mouse.click (where);
        EXPECT_EQ (dialog.loopback(), state);
        EXPECT_EQ (shown.takeChoices(), 1);
    }

}
} // namespace

namespace
{
TEST (LoopbackDialog, FollowsTheStateWithoutTellingAChoiceAndShowsTheSourcesOnlyWhileLive)
{
    ShownDialog shown;
    auto& dialog = shown.dialog;

    for (const auto loopback : { Loopback::hardwarePair, Loopback::virtualPair, Loopback::none })
    {
        // The dialog has followed by the time change returns; no messages are dispatched before
        // the checks.
        shown.state.change ([loopback] (PanelValues& v) { v.loopback = loopback; });
        EXPECT_EQ (dialog.loopback(), loopback);
        EXPECT_EQ (shown.takeChoices(), 0) << "a state from elsewhere is not the user's choice";
    }

    // The loop has left the loopback at none, yet the button is visible: the connection decides
    // this, not the selection.
    EXPECT_TRUE (source (dialog, "virtualPair").isVisible());
    shown.state.change ([] (PanelValues& v) { v.connected = false; });
    EXPECT_FALSE (source (dialog, "hardwarePair").isVisible());
    EXPECT_FALSE (source (dialog, "virtualPair").isEnabled());
}
} // namespace
