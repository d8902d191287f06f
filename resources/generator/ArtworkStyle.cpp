/*
 * Holds the shared look of the artwork: two base colours, the typeface and the routines that draw
 * metal, screws, captions, frames, readouts, buttons and the maker's logo. Depth comes from
 * layering translucent darks and lights, so the order of the fills within a routine matters. The
 * routines keep no state between calls and work from the area and colours passed in. Most leave
 * the font or colour of the Graphics changed, so callers set their own before drawing on. Captions
 * go through drawCaption, except on buttons, whose text colours depend on the light.
 */
#include "ArtworkStyle.h"

const juce::Colour ArtworkStyle::silkScreen { 0xffd9dcdf };
const juce::Colour ArtworkStyle::panelMetal { 0xff2c2f34 };

juce::Font ArtworkStyle::font (const juce::String& style, float height)
{
    return juce::Font ("DejaVu Sans", style, height);
}

// The same area and seed give the same streaks, because the random generator is local and starts
// afresh on each call.
void ArtworkStyle::fillBrushedPanel (juce::Graphics& g, juce::Rectangle<float> area, juce::int64 seed)
{
    juce::ColourGradient body (panelMetal.brighter (0.22f), area.getX(), area.getY(),
                               panelMetal.darker (0.35f), area.getX(), area.getBottom(), false);
    // The plain metal colour sits at 45% of the height, between the lighter top and the darker
    // bottom.
    body.addColour (0.45, panelMetal);
    g.setGradientFill (body);
    g.fillRect (area);

    // A soft diagonal sheen, as light falling across anodised aluminium.
    juce::ColourGradient sheen (juce::Colours::white.withAlpha (0.0f), area.getX(), area.getY(),
                                juce::Colours::white.withAlpha (0.0f), area.getRight(), area.getBottom(), false);
    // Along the diagonal the white rises from nothing to its peak at 35% and is gone again at 55%,
    // so the lower right stays untouched.
    sheen.addColour (0.35, juce::Colours::white.withAlpha (0.055f));
    sheen.addColour (0.55, juce::Colours::white.withAlpha (0.0f));
    g.setGradientFill (sheen);
    g.fillRect (area);

    // Brushing: short horizontal streaks, seeded so that repeated renders are identical.
    juce::Random random (seed);
    // One row per unit of height with four streaks in it: an area 100 high gets 400.
    for (float y = area.getY(); y < area.getBottom(); y += 1.0f)
    {
        for (int streak = 0; streak < 4; ++streak)
        {
            // The order and number of random calls are part of the picture: one call more or less
            // here changes the streaks that follow.
            const auto x = area.getX() + random.nextFloat() * area.getWidth();
            // In an area 200 wide a streak is between 15 and 115 long.
            const auto length = 15.0f + random.nextFloat() * area.getWidth() * 0.5f;
            const auto light = random.nextBool();
            g.setColour ((light ? juce::Colours::white : juce::Colours::black)
                             .withAlpha (0.012f + random.nextFloat() * (light ? 0.03f : 0.05f)));
            // A streak that starts near the right edge would run past it, so it is cut to the
            // area.
            g.fillRect (juce::Rectangle<float> (x, y, length, 1.0f).getIntersection (area));
        }
    }
}

void ArtworkStyle::drawScrew (juce::Graphics& g, juce::Point<float> centre, float radius, float slotAngle)
{
    const auto head = juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);

    g.setColour (juce::Colours::black.withAlpha (0.55f));
    // The shadow is 1.2 larger than the head and 0.6 lower, so it shows 0.6 above and 1.8 below
    // once the head covers it.
    g.fillEllipse (head.expanded (1.2f).translated (0.0f, 0.6f));

    juce::ColourGradient metal (juce::Colour (0xffb8bcc2), head.getX(), head.getY(),
                                juce::Colour (0xff3a3d42), head.getRight(), head.getBottom(), false);
    metal.addColour (0.45, juce::Colour (0xff7c8087));
    g.setGradientFill (metal);
    g.fillEllipse (head);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawEllipse (head, 0.6f);

    juce::Path cross;
    const auto arm = radius * 0.62f;
    // The minimum keeps the slots of small screws visible: radius 5 gives 1.3, while radius 2
    // would give 0.52 and gets 0.8.
    const auto width = juce::jmax (0.8f, radius * 0.26f);
    // The cross is built around the origin so that the rotation turns it about its own centre
    // before it is moved to the screw.
    cross.addRectangle (-arm, -width * 0.5f, arm * 2.0f, width);
    cross.addRectangle (-width * 0.5f, -arm, width, arm * 2.0f);
    const auto placed = juce::AffineTransform::rotation (slotAngle).translated (centre);
    g.setColour (juce::Colours::white.withAlpha (0.25f));
    // The light edge is shifted after the rotation, so it falls to the lower right whatever the
    // slot angle.
    g.fillPath (cross, placed.translated (0.35f, 0.35f));
    g.setColour (juce::Colour (0xff1a1b1e));
    g.fillPath (cross, placed);
}

// The dark copy, 0.6 lower, has to come first so that the light text lies over it.
void ArtworkStyle::drawCaption (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                                const juce::Font& captionFont, juce::Justification justification)
{
    g.setFont (captionFont);
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.drawText (text, area.translated (0.0f, 0.6f), justification, false);
    g.setColour (silkScreen);
    g.drawText (text, area, justification, false);
}

void ArtworkStyle::drawSectionFrame (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& caption)
{
    const auto captionFont = font ("Condensed Bold", 13.0f);
    // The gap leaves 6 units on either side of the caption. A caption 48 wide in a frame from x =
    // 0 to 200 opens it from 70 to 130. An empty caption gives no gap, and the two ends meet at
    // the top centre.
    const auto gapWidth = caption.isEmpty() ? 0.0f : captionFont.getStringWidthFloat (caption) + 12.0f;
    const auto gapLeft = area.getCentreX() - gapWidth * 0.5f;

    juce::Path frame;
    const auto corner = 6.0f;
    // The outline runs from the gap's left end down the left side, along the bottom and up to the
    // gap's right end. It is left open, since closing it would draw a line through the caption.
    // The area must be wider than the gap plus both corners, or the top pieces double back.
    frame.startNewSubPath (gapLeft, area.getY());
    frame.lineTo (area.getX() + corner, area.getY());
    frame.quadraticTo (area.getX(), area.getY(), area.getX(), area.getY() + corner);
    frame.lineTo (area.getX(), area.getBottom() - corner);
    frame.quadraticTo (area.getX(), area.getBottom(), area.getX() + corner, area.getBottom());
    frame.lineTo (area.getRight() - corner, area.getBottom());
    frame.quadraticTo (area.getRight(), area.getBottom(), area.getRight(), area.getBottom() - corner);
    frame.lineTo (area.getRight(), area.getY() + corner);
    frame.quadraticTo (area.getRight(), area.getY(), area.getRight() - corner, area.getY());
    frame.lineTo (gapLeft + gapWidth, area.getY());

    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.strokePath (frame, juce::PathStrokeType (1.2f), juce::AffineTransform::translation (0.0f, 1.0f));
    g.setColour (silkScreen.withAlpha (0.55f));
    g.strokePath (frame, juce::PathStrokeType (1.2f));

    // The box reaches 8 units above and below the top edge, which centres the caption on the line.
    drawCaption (g, caption, { gapLeft, area.getY() - 8.0f, gapWidth, 16.0f }, captionFont,
                 juce::Justification::centred);
}

void ArtworkStyle::drawReadoutWindow (juce::Graphics& g, juce::Rectangle<float> area)
{
    // The bezel is painted 2 units outside the given area, so the caller has to leave that room
    // around it.
    const auto bezel = area.expanded (2.0f);
    // Dark above and light below makes the window look sunk into the panel.
    juce::ColourGradient bevel (juce::Colours::black.withAlpha (0.8f), 0.0f, bezel.getY(),
                                juce::Colours::white.withAlpha (0.22f), 0.0f, bezel.getBottom(), false);
    g.setGradientFill (bevel);
    g.fillRoundedRectangle (bezel, 4.0f);

    juce::ColourGradient glass (juce::Colour (0xff111514), 0.0f, area.getY(),
                                juce::Colour (0xff060807), 0.0f, area.getBottom(), false);
    g.setGradientFill (glass);
    g.fillRoundedRectangle (area, 3.0f);

    // Inner shadow along the top and a faint reflection across the upper glass.
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    // Pulled in by 2 at the sides to keep the square-ended strip off the rounded corners.
    g.fillRect (area.reduced (2.0f, 0.0f).withHeight (1.5f));
    g.setColour (juce::Colours::white.withAlpha (0.035f));
    g.fillRoundedRectangle (area.reduced (2.0f).withHeight (area.getHeight() * 0.35f), 2.0f);
}

// The button is nested by insets of 3: an area of 60 x 30 holds a well of 54 x 24 and a cap of 48
// x 18. Lit and unlit buttons share this geometry and differ in the cap's fill and the caption's
// colours.
void ArtworkStyle::drawPushButton (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& caption,
                                   juce::Colour lightColour, bool lit)
{
    juce::Graphics::ScopedSaveState saved (g);
    // The clip is widened to whole pixels, so an area with fractional edges is not trimmed.
    g.reduceClipRegion (area.getSmallestIntegerContainer());

    const auto well = area.reduced (3.0f);
    juce::ColourGradient recess (juce::Colours::black.withAlpha (0.85f), 0.0f, well.getY(),
                                 juce::Colours::white.withAlpha (0.18f), 0.0f, well.getBottom() + 1.0f, false);
    g.setGradientFill (recess);
    g.fillRoundedRectangle (well.expanded (1.0f), 6.0f);
    g.setColour (juce::Colour (0xff0c0d0f));
    g.fillRoundedRectangle (well, 5.5f);

    const auto cap = well.reduced (3.0f);
    if (lit)
    {
        // The rings grow by 0.6 each, up to 2.4, and so stay inside the 3 units between cap and
        // well. They overlap: the outermost band gets one layer of 12%, the innermost all four,
        // about 40%, which makes the glow fade outwards.
        for (int ring = 4; ring >= 1; --ring)
        {
            g.setColour (lightColour.withAlpha (0.12f));
            g.fillRoundedRectangle (cap.expanded ((float) ring * 0.6f), 4.0f + (float) ring * 0.5f);
        }
        // A radial gradient from the cap's centre that reaches its darkest shade at the corners.
        juce::ColourGradient glow (lightColour.brighter (0.9f), cap.getCentreX(), cap.getCentreY(),
                                   lightColour.darker (0.25f), cap.getX(), cap.getY(), true);
        glow.addColour (0.55, lightColour);
        g.setGradientFill (glow);
        g.fillRoundedRectangle (cap, 4.0f);
        g.setColour (juce::Colours::white.withAlpha (0.35f));
        g.drawRoundedRectangle (cap.reduced (0.5f), 4.0f, 1.0f);
    }
    else
    {
        juce::ColourGradient body (juce::Colour (0xff52565e), 0.0f, cap.getY(),
                                   juce::Colour (0xff2d3035), 0.0f, cap.getBottom(), false);
        g.setGradientFill (body);
        g.fillRoundedRectangle (cap, 4.0f);
        g.setColour (juce::Colours::white.withAlpha (0.16f));
        // The highlight lies just below the cap's top edge and stops 4 units from either side,
        // where the rounded corners begin.
        g.drawHorizontalLine ((int) cap.getY() + 1, cap.getX() + 4.0f, cap.getRight() - 4.0f);
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.drawRoundedRectangle (cap, 4.0f, 0.8f);
    }

    // Low caps get smaller lettering: a cap 18 high gives 9, and from 26 upwards the size stays at
    // 13.
    const auto captionFont = font ("Condensed Bold", juce::jmin (13.0f, cap.getHeight() * 0.5f));
    g.setFont (captionFont);
    // Both branches draw the caption's shadow and then leave the colour set for the shared
    // drawText at the end.
    if (lit)
    {
        g.setColour (lightColour.darker (0.8f).withAlpha (0.6f));
        g.drawText (caption, cap.translated (0.0f, 0.7f), juce::Justification::centred, false);
        g.setColour (juce::Colours::white);
    }
    else
    {
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.drawText (caption, cap.translated (0.0f, 0.7f), juce::Justification::centred, false);
        g.setColour (silkScreen.withAlpha (0.85f));
    }
    g.drawText (caption, cap, juce::Justification::centred, false);
}

void ArtworkStyle::drawMakerMark (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    // The mark is the largest square that fits, centred in the area. The measures below are
    // fractions of its side, so it keeps its proportions at any size.
    const auto square = area.withSizeKeepingCentre (juce::jmin (area.getWidth(), area.getHeight()),
                                                   juce::jmin (area.getWidth(), area.getHeight()));
    const auto s = square.getWidth();
    g.setColour (colour);
    // Half the stroke, 0.04 of the side, falls outside the path. The inset of 0.05 keeps it within
    // the square.
    g.drawRoundedRectangle (square.reduced (s * 0.05f), s * 0.22f, s * 0.08f);

    // A "T" whose crossbar is one period of a sound wave.
    juce::Path mark;
    const auto left = square.getX() + s * 0.22f;
    const auto right = square.getRight() - s * 0.22f;
    const auto bar = square.getY() + s * 0.34f;
    const auto swing = s * 0.1f;
    mark.startNewSubPath (left, bar);
    // Both control points are 0.16 of the side above the bar, which lifts the curve to three
    // quarters of that: 12 units for a side of 100. The second half mirrors this below, so the
    // wave passes the centre without a kink.
    mark.cubicTo (left + (right - left) * 0.18f, bar - swing * 1.6f, left + (right - left) * 0.32f, bar - swing * 1.6f,
                  square.getCentreX(), bar);
    mark.cubicTo (left + (right - left) * 0.68f, bar + swing * 1.6f, left + (right - left) * 0.82f, bar + swing * 1.6f,
                  right, bar);
    // The stem starts where the wave crosses the bar's level, so the two strokes join.
    mark.startNewSubPath (square.getCentreX(), bar);
    mark.lineTo (square.getCentreX(), square.getBottom() - s * 0.2f);
    g.strokePath (mark, juce::PathStrokeType (s * 0.1f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// Repeats the text offset 1.15 and font height 0.72 of drawMakerLogo. The two must change
// together, or logos placed by this width are no longer centred.
float ArtworkStyle::makerLogoWidth (float height)
{
    return height * 1.15f + font ("Bold", height * 0.72f).getStringWidthFloat ("TELV");
}

void ArtworkStyle::drawMakerLogo (juce::Graphics& g, juce::Point<float> topLeft, float height, juce::Colour colour)
{
    drawMakerMark (g, { topLeft.x, topLeft.y, height, height }, colour);

    // The mark takes one height, and the other 0.15 is the space before the name.
    const auto textX = topLeft.x + height * 1.15f;
    const auto nameFont = font ("Bold", height * 0.72f);
    const auto nameWidth = nameFont.getStringWidthFloat ("TELV");
    g.setColour (colour);
    g.setFont (nameFont);
    g.drawText ("TELV", juce::Rectangle<float> (textX, topLeft.y - height * 0.08f, nameWidth + 2.0f, height * 0.72f),
                juce::Justification::left, false);

    // "AUDIO" is spread to the width of "TELV" underneath it.
    auto audioFont = font ("Condensed Bold", height * 0.3f);
    const auto letters = juce::String ("AUDIO");
    const auto letterWidth = audioFont.getStringWidthFloat (letters);
    // JUCE takes extra kerning as a fraction of the font height, added per letter. Five letters
    // have four gaps: with a name 200 wide, letters 80 wide and a font height of 30, the factor is
    // 120 / (30 * 4) = 1, or 30 units per gap. The width must be measured before the kerning is
    // set.
    audioFont.setExtraKerningFactor ((nameWidth - letterWidth) / (audioFont.getHeight() * (float) (letters.length() - 1)));
    g.setFont (audioFont);
    // The box is wider than the name, which leaves room for the spacing added after the last
    // letter. It ends at the full height, level with the bottom of the mark's square.
    g.drawText (letters, juce::Rectangle<float> (textX, topLeft.y + height * 0.66f, nameWidth + height, height * 0.34f),
                juce::Justification::left, false);
}
