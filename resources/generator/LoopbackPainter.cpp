/*
 * Draws a routing picture of sockets, lines and numbers on a metal panel with two buttons. The
 * entry point lays down background, panel, edges and screws, then captions, rows, buttons and
 * logo, each over what is already there. A routed row is a plain row with a second line and socket
 * added. The lit flag goes only to the two buttons, and the panel's seed and the screw angles come
 * from constants, so nothing else here depends on the state.
 */
#include "LoopbackPainter.h"

#include "ArtworkStyle.h"

namespace
{
// Positions the dialog draws its routing curves and places its buttons at.
constexpr juce::Point<float> recordingDot3 { 275, 211 };
constexpr juce::Point<float> recordingDot4 { 275, 259 };
constexpr juce::Point<float> hardwareDot1 { 105, 105 };
constexpr juce::Point<float> hardwareDot2 { 105, 150 };
constexpr juce::Point<float> virtualDot3 { 105, 214 };
constexpr juce::Point<float> virtualDot4 { 105, 258 };
const juce::Rectangle<float> hardwareButton { 30, 108, 39, 39 };
const juce::Rectangle<float> virtualButton { 30, 217, 39, 39 };

constexpr float numberCentreX = 162.0f;
const juce::Colour buttonLight { 0xffff1f1f };
} // namespace

void LoopbackPainter::paint (juce::Graphics& g, bool lit)
{
    const auto bounds = juce::Rectangle<float> ((float) width, (float) height);
    g.fillAll (juce::Colour (0xff0a0b0c));
    const auto face = bounds.reduced (1.0f);
    {
        // The saved state limits the rounded clip to the panel fill; the edge strokes below are
        // drawn without it.
        juce::Graphics::ScopedSaveState saved (g);
        juce::Path outline;
        outline.addRoundedRectangle (face, 10.0f);
        g.reduceClipRegion (outline);
        ArtworkStyle::fillBrushedPanel (g, face, 0x100b);
    }
    g.setColour (juce::Colours::white.withAlpha (0.25f));
    // The light outline ends 2 px higher and the dark one starts 2 px lower, so light shows along
    // the top edge and dark along the bottom.
    g.drawRoundedRectangle (face.reduced (0.8f).withTrimmedBottom (2.0f), 9.0f, 1.2f);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.drawRoundedRectangle (face.reduced (0.8f).withTrimmedTop (2.0f), 9.0f, 1.2f);

    // The slot angle comes from the position, so the screws differ from each other but not between
    // runs: (12, 12) gives 0.58 and (310, 12) about 4.45.
    for (auto centre : { juce::Point<float> (12.0f, 12.0f), juce::Point<float> (310.0f, 12.0f),
                         juce::Point<float> (12.0f, 332.0f), juce::Point<float> (310.0f, 332.0f) })
        ArtworkStyle::drawScrew (g, centre, 4.5f, 0.4f + centre.x * 0.013f + centre.y * 0.002f);

    const auto columnFont = ArtworkStyle::font ("Condensed Bold", 13.0f).withExtraKerningFactor (0.06f);
    ArtworkStyle::drawCaption (g, "PLAYBACK", { 40.0f, 18.0f, 130.0f, 16.0f }, columnFont, juce::Justification::centred);
    ArtworkStyle::drawCaption (g, "RECORDING", { 225.0f, 18.0f, 100.0f, 16.0f }, columnFont, juce::Justification::centred);

    ArtworkStyle::drawSectionFrame (g, { 16.0f, 44.0f, 290.0f, 250.0f }, {});

    paintGroupCaption (g, "HARDWARE", 66.0f);
    paintRow (g, 1, hardwareDot1);
    paintRow (g, 2, hardwareDot2);

    paintGroupCaption (g, "VIRTUAL", 176.0f);
    paintRoutedRow (g, 3, virtualDot3, recordingDot3);
    paintRoutedRow (g, 4, virtualDot4, recordingDot4);

    ArtworkStyle::drawPushButton (g, hardwareButton, {}, buttonLight, lit);
    ArtworkStyle::drawPushButton (g, virtualButton, {}, buttonLight, lit);

    paintLogo (g, { 170.0f, 304.0f, 134.0f, 28.0f });
}

// y is the centre line of caption and rule. The rule starts 8 px after the measured text and ends
// at x = 290 whatever its length: a 70 px caption gives 108 plus 182. The text must stay under 252
// px to leave a positive width.
void LoopbackPainter::paintGroupCaption (juce::Graphics& g, const juce::String& caption, float y)
{
    const auto captionFont = ArtworkStyle::font ("Condensed Bold", 12.0f).withExtraKerningFactor (0.08f);
    const auto textWidth = captionFont.getStringWidthFloat (caption);
    ArtworkStyle::drawCaption (g, caption, { 30.0f, y - 8.0f, textWidth + 4.0f, 16.0f }, captionFont,
                               juce::Justification::centredLeft);
    const auto rule = juce::Rectangle<float> (38.0f + textWidth, y - 0.5f, 290.0f - 38.0f - textWidth, 1.0f);
    g.setColour (ArtworkStyle::silkScreen.withAlpha (0.35f));
    g.fillRect (rule);
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.fillRect (rule.translated (0.0f, 1.0f));
}

void LoopbackPainter::paintSocket (juce::Graphics& g, juce::Point<float> centre)
{
    const auto outer = juce::Rectangle<float> (17.0f, 17.0f).withCentre (centre);
    juce::ColourGradient rim (juce::Colours::black.withAlpha (0.8f), 0.0f, outer.getY(),
                              juce::Colours::white.withAlpha (0.25f), 0.0f, outer.getBottom(), false);
    g.setGradientFill (rim);
    g.fillEllipse (outer.expanded (1.0f));
    g.setColour (juce::Colour (0xff0d0e10));
    g.fillEllipse (outer);

    const auto pin = outer.reduced (4.5f);
    juce::ColourGradient metal (juce::Colour (0xff9fa3a9), pin.getX(), pin.getY(), juce::Colour (0xff3b3e43),
                                pin.getRight(), pin.getBottom(), false);
    g.setGradientFill (metal);
    g.fillEllipse (pin);
}

void LoopbackPainter::paintRow (juce::Graphics& g, int number, juce::Point<float> playbackDot)
{
    g.setColour (ArtworkStyle::silkScreen.withAlpha (0.7f));
    // The line runs from 11 px right of the socket's centre to 10 px left of the number's: for x =
    // 105 that is 116 to 152. The socket with its rim has a radius of 9.5 px, so a 1.5 px gap
    // remains.
    g.fillRect (playbackDot.x + 11.0f, playbackDot.y - 0.75f, numberCentreX - 10.0f - playbackDot.x - 11.0f, 1.5f);
    ArtworkStyle::drawCaption (g, juce::String (number), { numberCentreX - 8.0f, playbackDot.y - 8.0f, 16.0f, 16.0f },
                               ArtworkStyle::font ("Bold", 14.0f), juce::Justification::centred);
    paintSocket (g, playbackDot);
}

void LoopbackPainter::paintRoutedRow (juce::Graphics& g, int number, juce::Point<float> playbackDot,
                                      juce::Point<float> recordingDot)
{
    paintRow (g, number, playbackDot);
    g.setColour (ArtworkStyle::silkScreen.withAlpha (0.7f));
    // Follows the recording dot's height, not the playback dot's: row 3 has this line at 211 and
    // its left one at 214. It spans 172 to 264.
    g.fillRect (numberCentreX + 10.0f, recordingDot.y - 0.75f, recordingDot.x - 11.0f - numberCentreX - 10.0f, 1.5f);
    paintSocket (g, recordingDot);
}

void LoopbackPainter::paintLogo (juce::Graphics& g, juce::Rectangle<float> area)
{
    // Two strands woven over and under each other.
    const auto mark = area.removeFromLeft (area.getHeight());
    juce::Path strand;
    strand.startNewSubPath (mark.getX(), mark.getCentreY());
    strand.cubicTo (mark.getX() + mark.getWidth() * 0.33f, mark.getY(), mark.getX() + mark.getWidth() * 0.66f,
                    mark.getBottom(), mark.getRight(), mark.getCentreY());
    const auto stroke = juce::PathStrokeType (2.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    g.setColour (juce::Colour (0xff37c45a));
    g.strokePath (strand, stroke);
    g.setColour (ArtworkStyle::silkScreen);
    // The flip maps y to 2 * top + height - y, which mirrors the strand about the mark's centre
    // line: with top 304 and height 28, 304 becomes 332 and 318 stays.
    g.strokePath (strand, stroke, juce::AffineTransform::verticalFlip (mark.getY() * 2.0f + mark.getHeight()));

    auto text = area.withTrimmedLeft (5.0f);
    const auto patch = ArtworkStyle::font ("Book", 17.0f);
    const auto weave = ArtworkStyle::font ("Bold", 17.0f);
    const auto patchWidth = patch.getStringWidthFloat ("Patch");
    ArtworkStyle::drawCaption (g, "Patch", text.removeFromLeft (patchWidth + 1.0f), patch, juce::Justification::centredLeft);
    ArtworkStyle::drawCaption (g, "WEAVE", text, weave, juce::Justification::centredLeft);
}
