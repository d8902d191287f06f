/*
 * Drives a pair of faders through real pointer gestures and checks their values, whether they are
 * linked, and which knob picture shows. Each gesture case sets up a state, performs one function
 * on the mouse and compares the end state. The gap between the faders acts on both, while a fader
 * itself acts alone. Layout and change announcements are tested without a pointer, so they also
 * run where there is no display.
 */
#include "widgets/DesktopMouse.h"
#include "widgets/FaderFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// The gap spans x 22 to 33 and the left fader x 0 to 21, so both points lie well inside their
// targets.
constexpr juce::Point<int> inGap { 28, 200 };
constexpr juce::Point<int> overLeftFader { 11, 200 };

/** Counts the value changes the faders announce to their listeners (the panel). */
struct ChangeCounter : juce::Slider::Listener
{
    void sliderValueChanged (juce::Slider*) override { ++changes; }
    int changes = 0;
};

struct Gesture
{
    // Also becomes the test's name, so it must be unique and hold only characters that GoogleTest
    // accepts there.
    const char* name;
    double leftBefore, rightBefore;
    bool linkedBefore;
    bool enabled;
    std::function<void (DesktopMouse&)> perform;
    double leftAfter, rightAfter;
    bool linkedAfter;
};

void PrintTo (const Gesture& gesture, std::ostream* os) { *os << gesture.name; }

class GroupGestures : public testing::TestWithParam<Gesture>
{
};

TEST_P (GroupGestures, MoveTheFadersAsTheGroupDefines)
{
    if (! DesktopMouse::hasDisplay())
        GTEST_SKIP() << "needs a display";

    const auto& gesture = GetParam();
    FaderFixture faders;
    faders.group->addToDesktop (0);
    faders.group->setVisible (true);
    // Comes before the values are set, because linking faders that differ pulls them to the lower
    // value. The linked case needs to start at -30 and -12.
    faders.group->setSlidersLinked (gesture.linkedBefore);
    faders.left.setValue (gesture.leftBefore, juce::dontSendNotification);
    faders.right.setValue (gesture.rightBefore, juce::dontSendNotification);
    faders.group->setEnabled (gesture.enabled);

    DesktopMouse mouse (*faders.group);
    gesture.perform (mouse);

    EXPECT_EQ (faders.left.getValue(), gesture.leftAfter);
    EXPECT_EQ (faders.right.getValue(), gesture.rightAfter);
    EXPECT_EQ (faders.group->areSlidersLinked(), gesture.linkedAfter);
}

void dragUpInGapBySixDecibels (DesktopMouse& mouse)
{
    // The faders move 250 pixels for their whole 45 dB range: 34 pixels is a little over 6 dB.
    mouse.move (inGap);
    mouse.press (inGap);
    // Both drag positions are measured from the press point, so the whole movement is 34 pixels,
    // not 17 + 34. That is 34 / 250 * 45 = 6.12 dB, and the case expects -30 to end at -24.
    mouse.drag (inGap - juce::Point<int> (0, 17));
    mouse.drag (inGap - juce::Point<int> (0, 34));
    mouse.release (inGap - juce::Point<int> (0, 34));
}

void clickInGap (DesktopMouse& mouse) { mouse.click (inGap); }
void wheelInGap (DesktopMouse& mouse) { mouse.wheelUp (inGap); }
void wheelOverLeftFader (DesktopMouse& mouse) { mouse.wheelUp (overLeftFader); }

// Tries the drag and the wheel both in the gap and over a fader, so that a disabled group is
// tested on each route.
void dragAndWheelEverywhere (DesktopMouse& mouse)
{
    dragUpInGapBySixDecibels (mouse);
    mouse.wheelUp (inGap);
    mouse.wheelUp (overLeftFader);
    mouse.press (overLeftFader);
    mouse.drag (overLeftFader - juce::Point<int> (0, 40));
    mouse.release (overLeftFader - juce::Point<int> (0, 40));
}

// A wheel step is 3 dB, as -30 to -27 shows. In the gap, -3 and -12 step to 0 and -9, and linking
// then leaves both at the lower, -9.
INSTANTIATE_TEST_SUITE_P (
    Cases, GroupGestures,
    testing::Values (
        Gesture { "DragInGapMovesBothFromTheLowerValue", -30, -12, false, true, dragUpInGapBySixDecibels, -24, -24, true },
        Gesture { "WheelInGapStepsBothThenLinks", -3, -12, false, true, wheelInGap, -9, -9, true },
        Gesture { "ClickInGapWithoutMovingChangesNothing", -30, -12, false, true, clickInGap, -30, -12, false },
        Gesture { "WheelOverOneFaderMovesOnlyItAndUnlinks", -30, -12, true, true, wheelOverLeftFader, -27, -12, false },
        Gesture { "DisabledGroupIgnoresDragsAndWheels", -30, -12, false, false, dragAndWheelEverywhere, -30, -12, false }),
    [] (const testing::TestParamInfo<Gesture>& instance) { return std::string (instance.param.name); });

TEST (StereoFaderGroup, LaysOutTwoFadersAroundTheGap)
{
    FaderFixture faders;

    EXPECT_EQ (faders.left.getBounds(), juce::Rectangle<int> (0, 0, 22, 323));
    EXPECT_EQ (faders.right.getBounds(), juce::Rectangle<int> (34, 0, 22, 323));
    EXPECT_EQ (faders.group->getLinkArea(), juce::Rectangle<int> (22, 0, 12, 323));
    EXPECT_EQ (faders.look.normalKnobImage.getBounds(), juce::Rectangle<int> (0, 0, 22, 33));
}

TEST (StereoFaderGroup, LinkingEqualFadersAnnouncesNoChange)
{
    FaderFixture faders;
    ChangeCounter counter;
    faders.left.addListener (&counter);
    faders.right.addListener (&counter);

    faders.left.setValue (-9, juce::dontSendNotification);
    faders.right.setValue (-9, juce::dontSendNotification);
    faders.group->setSlidersLinked (true);
    // Lets pending messages run, so that a change announced later would still be counted before
    // the check.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (counter.changes, 0);

    faders.right.setValue (-3, juce::dontSendNotification);
    faders.group->setSlidersLinked (true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    // The left fader already holds the lower value, -9, so only the right one moves and announces
    // it.
    EXPECT_EQ (counter.changes, 1);
    EXPECT_EQ (faders.right.getValue(), -9);

    // The counter is declared after the faders and so destroyed before them; they must not be left
    // holding a pointer to it.
    faders.left.removeListener (&counter);
    faders.right.removeListener (&counter);
}

TEST (StereoFaderGroup, HoveringTheGapShowsTheLinkedKnobs)
{
    if (! DesktopMouse::hasDisplay())
        GTEST_SKIP() << "needs a display";

    FaderFixture faders;
    faders.group->addToDesktop (0);
    faders.group->setVisible (true);
    DesktopMouse mouse (*faders.group);

    mouse.move (overLeftFader);
    // Comparing juce::Image objects tests whether they share the same pixel data, not whether they
    // look alike, so the current image must be the very one selected.
    EXPECT_EQ (faders.look.currentKnobImage, faders.look.normalKnobImage);

    mouse.move (inGap);
    EXPECT_EQ (faders.look.currentKnobImage, faders.look.linkedKnobImage);

    // Going back shows that the linked picture lasts only while the pointer is in the gap and that
    // hovering does not link the faders' look for good.
    mouse.move (overLeftFader);
    EXPECT_EQ (faders.look.currentKnobImage, faders.look.normalKnobImage);
}
} // namespace
