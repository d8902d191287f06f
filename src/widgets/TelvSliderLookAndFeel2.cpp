/*
 * Scales the knob pictures once per size and draws slider thumbs from the results.
 * resizeKnobImages fills the three images, useLinkedKnob then picks the one shown at rest, and the
 * drawing and thumb radius read that choice. A slider's layout depends on the radius, so the
 * images must be sized first.
 */
#include "widgets/TelvSliderLookAndFeel2.h"

namespace
{
/** 0 selects the 1x sources, 1 and 2 the 2x ones; the linked 2x knob's width is the reference. */
int sizeClassFor (double width, int referenceWidth)
{
    // With a reference of 100, a width of 50 gives 0, 60 gives 1 and 70 gives 2.
    if (width < 0.55 * referenceWidth)
        return 0;

    return width < 0.65 * referenceWidth ? 1 : 2;
}

juce::Image rescaled (const juce::Image& source, int width, int height)
{
    // An empty size yields an invalid image, which the drawing code skips.
    if (! source.isValid() || width <= 0 || height <= 0)
        return {};

    return source.rescaled (width, height, juce::Graphics::highResamplingQuality);
}
} // namespace

void TelvSliderLookAndFeel2::resizeKnobImages (double width, double height)
{
    const auto sizeClass = sizeClassFor (width, linkedKnobSources[2].getWidth());
    const auto w = (int) width;
    const auto h = (int) height;

    // This replaces the picture useLinkedKnob chose, so it has to be called again after a resize.
    currentKnobImage = rescaled (currentKnobSources[sizeClass], w, h);
    normalKnobImage = rescaled (normalKnobSources[sizeClass], w, h);
    linkedKnobImage = rescaled (linkedKnobSources[sizeClass], w, h);

    if (linkedKnobImage.isValid())
    {
        // A thin red mark across the middle tells a linked knob apart even where the tint is hard to see.
        juce::Graphics g (linkedKnobImage);
        // Drawn after scaling, so the line's thickness does not vary with the knob's size.
        const auto middle = (float) linkedKnobImage.getHeight() * 0.5f;
        g.setColour (juce::Colours::red);
        g.drawLine (1.0f, middle, (float) linkedKnobImage.getWidth() - 1.0f, middle, 0.5f);
    }
}

void TelvSliderLookAndFeel2::useLinkedKnob (bool shouldUseLinkedKnob)
{
    currentKnobImage = shouldUseLinkedKnob ? linkedKnobImage : normalKnobImage;
}

void TelvSliderLookAndFeel2::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                               float sliderPos, float minSliderPos, float maxSliderPos,
                                               juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // Only the thumb is painted, with no track or background.
    drawLinearSliderThumb (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
}

void TelvSliderLookAndFeel2::drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height,
                                                    float sliderPos, float minSliderPos, float maxSliderPos,
                                                    juce::Slider::SliderStyle style, juce::Slider& slider)
{
    if (style == juce::Slider::LinearHorizontal)
        return;

    if (style != juce::Slider::LinearVertical)
    {
        juce::LookAndFeel_V2::drawLinearSliderThumb (g, x, y, width, height, sliderPos, minSliderPos,
                                                     maxSliderPos, style, slider);
        return;
    }

    // An enabled slider under the mouse shows the linked picture whatever useLinkedKnob chose.
    const auto highlighted = slider.isEnabled() && (slider.isMouseOverOrDragging() || slider.isMouseButtonDown());
    // Centres the knob on the position: a height of 33 at position 100 gives 100 - 16 = 84.
    const auto top = (int) (sliderPos - (float) (currentKnobImage.getHeight() / 2));
    const auto& knob = highlighted ? linkedKnobImage : currentKnobImage;

    if (knob.isValid() && ! g.isClipEmpty())
        g.drawImageTransformed (knob, juce::AffineTransform::translation ((float) x, (float) top));
}

int TelvSliderLookAndFeel2::getSliderThumbRadius (juce::Slider&)
{
    const auto h = currentKnobImage.getHeight();
    // Odd heights round up: 33 gives 17, while 32 gives 16.
    return (h + h % 2) / 2;
}
