#include "widgets/FaderLook.h"

#include "widgets/DisplayScale.h"

namespace
{
juce::Image rescaled (const juce::Image& source, int width, int height)
{
    if (! source.isValid() || width <= 0 || height <= 0)
        return {};

    return source.rescaled (width, height, juce::Graphics::highResamplingQuality);
}
} // namespace

void FaderLook::resizeKnobImages (double width, double height, double scale)
{
    // The pictures hold the display's pixels and are drawn into the knob's logical size: at 2x they
    // come from the 2x knobs at twice the size, never stretched at paint time.
    knobSize = { (int) width, (int) height };
    const auto pixels = displayScale::inPixels (knobSize, scale);
    // Below 55 % of the linked 2x knob's width the 1x pictures serve.
    const auto& sources = width * scale < 0.55 * knobs2x.linked.getWidth() ? knobs1x : knobs2x;

    normalKnobImage = rescaled (sources.normal, pixels.x, pixels.y);
    linkedKnobImage = rescaled (sources.linked, pixels.x, pixels.y);
    currentKnobImage = normalKnobImage;

    if (linkedKnobImage.isValid())
    {
        // A thin red mark across the middle tells a linked knob apart even where the tint is hard to see.
        juce::Graphics g (linkedKnobImage);
        g.addTransform (juce::AffineTransform::scale ((float) scale));
        const auto middle = (float) knobSize.y * 0.5f;
        g.setColour (juce::Colours::red);
        g.drawLine (1.0f, middle, (float) knobSize.x - 1.0f, middle, 0.5f);
    }
}

void FaderLook::useLinkedKnob (bool shouldUseLinkedKnob)
{
    currentKnobImage = shouldUseLinkedKnob ? linkedKnobImage : normalKnobImage;
}

void FaderLook::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                               float sliderPos, float minSliderPos, float maxSliderPos,
                                               juce::Slider::SliderStyle style, juce::Slider& slider)
{
    drawLinearSliderThumb (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
}

void FaderLook::drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height,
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

    const auto highlighted = slider.isEnabled() && (slider.isMouseOverOrDragging() || slider.isMouseButtonDown());
    const auto top = (int) (sliderPos - (float) (knobSize.y / 2));
    const auto& knob = highlighted ? linkedKnobImage : currentKnobImage;

    if (knob.isValid() && ! g.isClipEmpty())
        g.drawImageTransformed (knob, juce::AffineTransform::scale ((float) knobSize.x / (float) knob.getWidth(),
                                                                    (float) knobSize.y / (float) knob.getHeight())
                                          .translated ((float) x, (float) top));
}

int FaderLook::getSliderThumbRadius (juce::Slider&)
{
    const auto h = knobSize.y;
    return (h + h % 2) / 2;
}
