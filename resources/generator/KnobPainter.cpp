/*
 * Paints the cap in layers: a horizontal gradient for the round shape, a vertical one for light
 * from above, a highlight, the groove and last the outline. Linked caps use the same drawing with
 * its greys tinted.
 */
#include "KnobPainter.h"

void KnobPainter::paint (juce::Graphics& g, bool linked)
{
    const auto cap = juce::Rectangle<float> ((float) width, (float) height).reduced (0.5f);
    // Mixes 45 percent of pink into a grey when linked, so a red of 140 becomes about 192. The
    // translucent white and black layers bypass it.
    const auto tint = [linked] (juce::uint32 grey) {
        const auto colour = juce::Colour (grey);
        return linked ? colour.interpolatedWith (juce::Colour (0xffff7fb0), 0.45f) : colour;
    };

    // Rounded across its width like a turned cap, brightest just left of centre.
    juce::ColourGradient body (tint (0xff8c8f94), cap.getX(), 0.0f, tint (0xff75787d), cap.getRight(), 0.0f, false);
    body.addColour (0.32, tint (0xfff2f3f4));
    body.addColour (0.5, tint (0xffd2d4d7));
    g.setGradientFill (body);
    g.fillRoundedRectangle (cap, 4.0f);

    juce::ColourGradient shade (juce::Colours::white.withAlpha (0.25f), 0.0f, cap.getY(),
                                juce::Colours::black.withAlpha (0.2f), 0.0f, cap.getBottom(), false);
    g.setGradientFill (shade);
    g.fillRoundedRectangle (cap, 4.0f);

    // The vertical highlight.
    g.setColour (juce::Colours::white.withAlpha (0.55f));
    g.fillRoundedRectangle (cap.getX() + 5.5f, cap.getY() + 2.5f, 2.0f, cap.getHeight() - 5.0f, 1.0f);

    // The groove across the middle marks the fader position.
    const auto middle = (float) height * 0.5f;
    // With the middle at 16.5 the groove covers y 15.25 to 17.75, and the light line starts where
    // it ends.
    g.setColour (tint (0xff1e1f22));
    g.fillRect (cap.getX() + 1.0f, middle - 1.25f, cap.getWidth() - 2.0f, 2.5f);
    g.setColour (juce::Colours::white.withAlpha (0.6f));
    g.fillRect (cap.getX() + 1.0f, middle + 1.25f, cap.getWidth() - 2.0f, 0.8f);

    g.setColour (tint (0xff3e4044));
    g.drawRoundedRectangle (cap, 4.0f, 1.0f);
}
