/*
 * Checks how the fader look chooses, scales and places its knob pictures. Plain colours stand in
 * for the artwork, so one pixel of a scaled or drawn knob tells which source it came from. Most
 * tests draw onto a transparent canvas and look at its pixels; the highlight test puts a slider on
 * the desktop and moves the mouse over it.
 */
#include "widgets/DesktopMouse.h"
#include "widgets/FaderLook.h"

#include <gtest/gtest.h>

namespace
{
// The default size is that of the 2x pictures; the 1x ones are made at 11 by 17.
juce::Image filled (juce::Colour colour, int width = 22, int height = 33)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), colour);
    return image;
}

/** A look whose pictures are plain colours, one per artwork size, so a knob tells where it came from. */
struct ColouredKnobs
{
    /** Index 0 for the 1x pictures, 1 for the 2x ones. */
    static inline const juce::Colour normal[] = { juce::Colours::blue, juce::Colours::cyan };
    static inline const juce::Colour linked[] = { juce::Colours::magenta, juce::Colours::white };

    ColouredKnobs()
    {
        look.knobs1x = { filled (normal[0], 11, 17), filled (linked[0], 11, 17) };
        look.knobs2x = { filled (normal[1]), filled (linked[1]) };

        // Makes the scaled pictures from the sources, so it must come after both are set.
        look.resizeKnobImages (22, 33);
        slider.setLookAndFeel (&look);
        slider.setBounds (0, 0, 22, 300);
    }

    // The slider does not own the look, so it lets go of it before the members are destroyed.
    ~ColouredKnobs() { slider.setLookAndFeel (nullptr); }

    /** Draws the knob at the given slider position onto a transparent canvas. */
    juce::Image drawKnob (float sliderPos, juce::Slider::SliderStyle style = juce::Slider::LinearVertical, int x = 5)
    {
        juce::Image canvas (juce::Image::ARGB, 60, 300, true);
        juce::Graphics g (canvas);
        look.drawLinearSlider (g, x, 0, 22, 300, sliderPos, 0.0f, 300.0f, style, slider);
        return canvas;
    }

    FaderLook look;
    juce::Slider slider { juce::Slider::LinearVertical, juce::Slider::NoTextBox };
};

// Returns the smallest rectangle around what is not fully transparent, empty if nothing was drawn.
juce::Rectangle<int> paintedArea (const juce::Image& canvas)
{
    juce::Rectangle<int> area;

    for (int y = 0; y < canvas.getHeight(); ++y)
        for (int x = 0; x < canvas.getWidth(); ++x)
            if (canvas.getPixelAt (x, y).getAlpha() != 0)
                area = area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : area.getUnion ({ x, y, 1, 1 });

    return area;
}

struct SizeClassCase
{
    // The class is the index into the colour arrays: 0 for the 1x sources, 1 for the 2x ones.
    int width, height, sizeClass;
};

void PrintTo (const SizeClassCase& c, std::ostream* os) { *os << c.width << " x " << c.height; }

class KnobSizeClass : public testing::TestWithParam<SizeClassCase>
{
};

TEST_P (KnobSizeClass, PicksTheSourcesForTheKnobWidth)
{
    const auto& c = GetParam();
    ColouredKnobs knobs;
    knobs.look.resizeKnobImages (c.width, c.height);

    EXPECT_EQ (knobs.look.normalKnobImage.getBounds(), juce::Rectangle<int> (c.width, c.height));
    // A corner pixel shows the plain source colour, as the mark is in the middle.
    EXPECT_EQ (knobs.look.normalKnobImage.getPixelAt (0, 0), ColouredKnobs::normal[c.sizeClass]);
    EXPECT_EQ (knobs.look.currentKnobImage.getPixelAt (0, 0), ColouredKnobs::normal[c.sizeClass]);
    EXPECT_EQ (knobs.look.linkedKnobImage.getPixelAt (0, 0), ColouredKnobs::linked[c.sizeClass]);
    // The linked knob carries a red mark across its middle.
    EXPECT_GT (knobs.look.linkedKnobImage.getPixelAt (c.width / 2, c.height / 2).getRed(), 200);
    // Magenta and white both have full red already, so the check above would pass without a mark;
    // this one would not.
    EXPECT_NE (knobs.look.linkedKnobImage.getPixelAt (c.width / 2, c.height / 2), ColouredKnobs::linked[c.sizeClass]);
}

// The change of source lies between widths 12 and 13: 12 still enlarges the 11 wide picture, 13
// shrinks the 22 wide one.
INSTANTIATE_TEST_SUITE_P (Cases, KnobSizeClass,
                          testing::Values (SizeClassCase { 12, 18, 0 }, SizeClassCase { 13, 20, 1 },
                                           SizeClassCase { 22, 33, 1 }),
                          [] (const testing::TestParamInfo<SizeClassCase>& instance)
                          { return std::to_string (instance.param.width) + "x" + std::to_string (instance.param.height); });

// Height 33 gives 16.5 and so 17, 34 gives 17, and 17 gives 8.5 and so 9.
TEST (FaderLook, ThumbRadiusIsHalfTheKnobRoundedUp)
{
    ColouredKnobs knobs;

    for (auto [height, radius] : { std::pair { 33, 17 }, std::pair { 34, 17 }, std::pair { 17, 9 } })
    {
        knobs.look.resizeKnobImages (22, height);
        EXPECT_EQ (knobs.look.getSliderThumbRadius (knobs.slider), radius) << "knob height " << height;
    }
}

// The knob's top uses half of 33 rounded down, 16, while the thumb radius rounds up to 17.
TEST (FaderLook, KnobIsCentredOnTheSliderPosition)
{
    ColouredKnobs knobs;

    // 100.7 - 16, truncated.
    EXPECT_EQ (paintedArea (knobs.drawKnob (100.7f)), juce::Rectangle<int> (5, 84, 22, 33));
}

TEST (FaderLook, KnobShowsTheChosenRestingPicture)
{
    ColouredKnobs knobs;
    // At position 100 the knob covers x 5 to 26 and y 84 to 116, so (10, 85) is near its top left
    // corner, clear of the mark in the middle.
    EXPECT_EQ (knobs.drawKnob (100.0f).getPixelAt (10, 85), ColouredKnobs::normal[1]);

    knobs.look.useLinkedKnob (true);
    EXPECT_EQ (knobs.drawKnob (100.0f).getPixelAt (10, 85), ColouredKnobs::linked[1]);

    knobs.look.useLinkedKnob (false);
    EXPECT_EQ (knobs.drawKnob (100.0f).getPixelAt (10, 85), ColouredKnobs::normal[1]);
}

TEST (FaderLook, HorizontalSliderShowsNoKnob)
{
    ColouredKnobs knobs;
    EXPECT_TRUE (paintedArea (knobs.drawKnob (100.0f, juce::Slider::LinearHorizontal)).isEmpty());
}

TEST (FaderLook, OnlyAnEnabledFaderUnderTheMouseIsHighlighted)
{
    if (! DesktopMouse::hasDisplay())
        GTEST_SKIP() << "needs a display";

    ColouredKnobs knobs;
    knobs.slider.setTopLeftPosition (40, 40);
    knobs.slider.addToDesktop (0);
    knobs.slider.setVisible (true);
    DesktopMouse mouse (knobs.slider);
    // The middle of the 22 by 300 slider.
    mouse.move ({ 11, 150 });
    ASSERT_TRUE (knobs.slider.isMouseOver());

    // The highlight is the linked picture, though the normal one is chosen for rest.
    EXPECT_EQ (knobs.drawKnob (100.0f).getPixelAt (10, 85), ColouredKnobs::linked[1]);

    // The pointer stays where it is, so the change of picture comes from disabling alone.
    knobs.slider.setEnabled (false);
    EXPECT_EQ (knobs.drawKnob (100.0f).getPixelAt (10, 85), ColouredKnobs::normal[1]);
}
} // namespace
