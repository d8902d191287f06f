/*
 * Paints the button from back to front: a shaded rounded body, its edge, an embossed caption and,
 * on request, a red frame.
 */
#include "CloseButtonPainter.h"

#include "ArtworkStyle.h"

void CloseButtonPainter::paint (juce::Graphics& g, bool highlighted)
{
    const auto outer = juce::Rectangle<float> ((float) width, (float) height);
    // The 1.5 px margin puts the body at 1.5 to 46.5 across and its outline at 1 to 47, so the
    // highlight frame, which takes the outermost pixel, does not cover the outline.
    const auto body = outer.reduced (1.5f);

    juce::ColourGradient fill (juce::Colour (0xff5b6b7d), 0.0f, body.getY(), juce::Colour (0xff2f3a47), 0.0f,
                               body.getBottom(), false);
    g.setGradientFill (fill);
    g.fillRoundedRectangle (body, 4.0f);
    g.setColour (juce::Colours::white.withAlpha (0.25f));
    g.drawHorizontalLine (2, body.getX() + 3.0f, body.getRight() - 3.0f);
    g.setColour (juce::Colour (0xff1b222a));
    g.drawRoundedRectangle (body, 4.0f, 1.0f);

    g.setFont (ArtworkStyle::font ("Condensed Bold", 11.0f));
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.drawText ("CLOSE", body.translated (0.0f, 0.6f), juce::Justification::centred, false);
    g.setColour (juce::Colour (0xffeef2f6));
    g.drawText ("CLOSE", body, juce::Justification::centred, false);

    if (highlighted)
    {
        g.setColour (juce::Colour (0xff8e1010));
        g.drawRect (outer, 1.0f);
    }
}
