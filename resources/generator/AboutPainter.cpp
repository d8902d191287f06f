/*
 * Draws the fixed picture behind the About window in one pass, from back to front: paper, dividing
 * line, the centred text column on the left, the close button and the device photo on the right.
 * Positions are absolute units within width x height, so a change of size means moving them by
 * hand. Lettering and logo come from ArtworkStyle, while the button and the photo have painters of
 * their own.
 */
#include "AboutPainter.h"

#include "ArtworkStyle.h"
#include "CloseButtonPainter.h"
#include "DevicePhotoPainter.h"

namespace
{
const juce::Rectangle<float> webAddressRect { 67, 143, 140, 16 };
constexpr juce::Point<float> closeButtonPosition { 116, 171 };
constexpr float columnCentre = 138.0f;
} // namespace

void AboutPainter::paint (juce::Graphics& g)
{
    const auto bounds = juce::Rectangle<float> ((float) width, (float) height);
    // Both ends have x = 0, so the shade changes only from top to bottom.
    juce::ColourGradient paper (juce::Colour (0xfffdfdfd), 0.0f, 0.0f, juce::Colour (0xffe9ebee), 0.0f, bounds.getBottom(), false);
    g.setGradientFill (paper);
    g.fillAll();

    g.setColour (juce::Colour (0xffd3d6da));
    // The divider runs from y = 18 to 194, which leaves 18 units free above and below in the
    // height of 212.
    g.fillRect (272.0f, 18.0f, 1.0f, 176.0f);

    const auto logoHeight = 34.0f;
    // The width must be asked for with the same height the logo is drawn at, or it sits off
    // centre.
    ArtworkStyle::drawMakerLogo (g, { columnCentre - ArtworkStyle::makerLogoWidth (logoHeight) * 0.5f, 14.0f },
                                 logoHeight, juce::Colour (0xff23272c));

    g.setColour (juce::Colour (0xff1b1e22));
    g.setFont (ArtworkStyle::font ("Bold", 44.0f));
    g.drawText ("Ostrel", juce::Rectangle<float> (columnCentre - 120.0f, 56.0f, 240.0f, 46.0f), juce::Justification::centred, false);

    g.setColour (juce::Colour (0xff565b62));
    g.setFont (ArtworkStyle::font ("Book", 11.0f));
    g.drawText (juce::String::fromUTF8 ("\xc2\xa9 2026 Telv Audio GmbH. GNU GPL v3 or later."),
                juce::Rectangle<float> (columnCentre - 130.0f, 108.0f, 260.0f, 14.0f), juce::Justification::centred, false);
    g.drawText ("Designed in Germany", juce::Rectangle<float> (columnCentre - 130.0f, 123.0f, 260.0f, 14.0f),
                juce::Justification::centred, false);

    // The address is squeezed to the width of the live link laid over it.
    const juce::String address ("www.example.com/telv-audio/ostrel");
    auto linkFont = ArtworkStyle::font ("Condensed", 11.0f);
    const auto natural = linkFont.getStringWidthFloat (address);
    // Text that fits keeps its natural width. Otherwise, with 138 units to fill, a natural width
    // of 184 gives a scale of 0.75.
    if (natural > webAddressRect.getWidth() - 2.0f)
        linkFont.setHorizontalScale ((webAddressRect.getWidth() - 2.0f) / natural);
    // Measured again after the scaling, because the underline takes its length and left end from
    // this width.
    const auto textWidth = linkFont.getStringWidthFloat (address);
    const auto textLeft = webAddressRect.getCentreX() - textWidth * 0.5f;
    g.setColour (juce::Colour (0xff1a5fb4));
    g.setFont (linkFont);
    g.drawText (address, webAddressRect, juce::Justification::centred, false);
    g.fillRect (textLeft, webAddressRect.getY() + 13.0f, textWidth, 1.0f);

    {
        // The saved state undoes the shift at the end of the block; without it the photo would
        // move by the button's position too.
        juce::Graphics::ScopedSaveState saved (g);
        g.addTransform (juce::AffineTransform::translation (closeButtonPosition));
        CloseButtonPainter::paint (g, false);
    }

    // The photo area ends at y = 176, just above the version box that starts at 181.
    DevicePhotoPainter::paint (g, { 282.0f, 6.0f, 242.0f, 170.0f });
}
