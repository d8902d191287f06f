/*
 * Builds a picture of a box from three flat faces, each with an affine map from the box's own
 * units to a parallelogram. The entry point lays down the floor shadow, derives the shared
 * corners, hands one map to each face painter and finishes with highlights along two edges. Face
 * painters draw flat shapes and text in face units and let the map skew them, while LEDs have only
 * their centre transformed and so stay upright. Order matters, as later shapes simply cover
 * earlier ones.
 */
#include "DevicePhotoPainter.h"

#include "ArtworkStyle.h"

namespace
{
// Face sizes in the box's own units, and where the box's corners land in the shot.
constexpr float boxWidth = 150.0f;
constexpr float boxHeight = 40.0f;
constexpr float boxDepth = 64.0f;

// Maps (0, 0) to origin, (unitsX, 0) to alongX and (0, unitsY) to alongY. The fourth corner
// follows from these, so a face has no perspective. For the front, (150, 0) lands on its top right
// corner and (0, 40) on its bottom left.
juce::AffineTransform faceTransform (juce::Point<float> origin, juce::Point<float> alongX, float unitsX,
                                     juce::Point<float> alongY, float unitsY)
{
    return juce::AffineTransform::fromTargetPoints (0.0f, 0.0f, origin.x, origin.y, unitsX, 0.0f, alongX.x, alongX.y,
                                                    0.0f, unitsY, alongY.x, alongY.y);
}

void fillFace (juce::Graphics& g, const juce::AffineTransform& face, float w, float h, juce::Colour top, juce::Colour bottom)
{
    juce::Path shape;
    shape.addRectangle (0.0f, 0.0f, w, h);
    // The map given to fillPath moves the path but not the gradient, so the gradient's end points
    // are transformed here.
    g.setGradientFill (juce::ColourGradient (top, juce::Point<float>().transformedBy (face), bottom,
                                             juce::Point<float> (0.0f, h).transformedBy (face), false));
    g.fillPath (shape, face);
}

// Centre and radius are in face units, lift is in picture units. The skirt's rectangle has height
// -lift.y and ignores lift.x, so lift must point straight up, with a negative y.
void paintKnob (juce::Graphics& g, const juce::AffineTransform& face, juce::Point<float> centre, float radius,
                juce::Point<float> lift)
{
    juce::Path base;
    base.addEllipse (centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f);
    base.applyTransform (face);
    juce::Path top (base);
    top.applyTransform (juce::AffineTransform::translation (lift));

    // The knob's skirt: the hull of its base and its lifted top.
    const auto b = base.getBounds();
    juce::Path skirt;
    skirt.addRectangle (b.getX(), b.getCentreY() + lift.y, b.getWidth(), -lift.y);
    // The rectangle overlaps the upper half of the base ellipse; an even-odd fill would leave that
    // overlap as a hole.
    skirt.setUsingNonZeroWinding (true);
    skirt.addPath (base);
    juce::ColourGradient side (juce::Colour (0xff2a2c30), b.getX(), 0.0f, juce::Colour (0xff0a0a0b), b.getRight(), 0.0f, false);
    side.addColour (0.3, juce::Colour (0xff55585e));
    g.setGradientFill (side);
    g.fillPath (skirt);

    const auto t = top.getBounds();
    juce::ColourGradient aluminium (juce::Colour (0xffeef0f2), t.getX() + t.getWidth() * 0.3f, t.getY(),
                                    juce::Colour (0xff7d8187), t.getRight(), t.getBottom(), false);
    aluminium.addColour (0.5, juce::Colour (0xffb7bbc0));
    g.setGradientFill (aluminium);
    g.fillPath (top);
    g.setColour (juce::Colour (0xff2a2c30));
    g.strokePath (top, juce::PathStrokeType (0.7f));

    juce::Path pointer;
    pointer.startNewSubPath (centre.x, centre.y);
    // The pointer reaches about 0.89 of the radius (0.55 and 0.7 combined), so it stops short of
    // the rim: some 15 units for a radius of 17.
    pointer.lineTo (centre.x - radius * 0.55f, centre.y - radius * 0.7f);
    g.setColour (juce::Colour (0xff1a1b1e));
    g.strokePath (pointer, juce::PathStrokeType (1.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                  face.translated (lift));
}

// Expects a centre already in picture units. The glow fades to nothing 5 px out, the radius of the
// 10 px ellipse that carries it, so no edge shows.
void paintLed (juce::Graphics& g, juce::Point<float> centre, juce::Colour colour)
{
    g.setGradientFill (juce::ColourGradient (colour.withAlpha (0.55f), centre.x, centre.y, colour.withAlpha (0.0f),
                                             centre.x + 5.0f, centre.y, true));
    g.fillEllipse (juce::Rectangle<float> (10.0f, 10.0f).withCentre (centre));
    g.setColour (colour.brighter (0.6f));
    g.fillEllipse (juce::Rectangle<float> (2.6f, 2.2f).withCentre (centre));
}
} // namespace

void DevicePhotoPainter::paint (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto frontTopLeft = area.getPosition() + juce::Point<float> (8.0f, 78.0f);
    const auto frontTopRight = frontTopLeft + juce::Point<float> (boxWidth, 20.0f);
    const auto down = juce::Point<float> (0.0f, boxHeight);
    const auto back = juce::Point<float> (72.0f, -34.0f);

    // Soft contact shadow on the floor, under the middle of the box's footprint.
    const auto shadowCentre = frontTopLeft + down + juce::Point<float> (boxWidth, 20.0f) * 0.5f + back * 0.5f
                              + juce::Point<float> (4.0f, 4.0f);
    juce::ColourGradient shadow (juce::Colours::black.withAlpha (0.45f), shadowCentre.x, shadowCentre.y,
                                 juce::Colours::black.withAlpha (0.0f), shadowCentre.x + 118.0f, shadowCentre.y, true);
    g.setGradientFill (shadow);
    g.fillEllipse (juce::Rectangle<float> (236.0f, 58.0f).withCentre (shadowCentre));

    const auto front = faceTransform (frontTopLeft, frontTopRight, boxWidth, frontTopLeft + down, boxHeight);
    // The top face starts at the back edge: y = 0 is the far side and y = 64 the edge shared with
    // the front, so its text reads upright from the front.
    const auto top = faceTransform (frontTopLeft + back, frontTopRight + back, boxWidth, frontTopLeft, boxDepth);
    const auto side = faceTransform (frontTopRight, frontTopRight + back, boxDepth, frontTopRight + down, boxHeight);

    paintSide (g, side);
    paintFront (g, front);
    paintTop (g, top, { 0.0f, -9.0f });

    // Catch-lights on the two edges nearest the light.
    g.setColour (juce::Colours::white.withAlpha (0.55f));
    g.drawLine ({ frontTopLeft, frontTopRight }, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.3f));
    g.drawLine ({ frontTopRight, frontTopRight + down }, 0.8f);
}

void DevicePhotoPainter::paintFront (juce::Graphics& g, const juce::AffineTransform& face)
{
    fillFace (g, face, boxWidth, boxHeight, juce::Colour (0xff2c2e32), juce::Colour (0xff121315));

    // Combo input jack.
    juce::Path jack;
    jack.addEllipse (9.0f, 7.0f, 24.0f, 24.0f);
    g.setColour (juce::Colour (0xff5d6066));
    g.fillPath (jack, face);
    // The path is reused, so without clearing it the next fill would paint the larger circle
    // again. The three circles share the centre (21, 19).
    jack.clear();
    jack.addEllipse (11.5f, 9.5f, 19.0f, 19.0f);
    g.setColour (juce::Colour (0xff08090a));
    g.fillPath (jack, face);
    jack.clear();
    jack.addEllipse (17.5f, 15.5f, 7.0f, 7.0f);
    g.setColour (juce::Colour (0xff3b3d42));
    g.fillPath (jack, face);

    // Input buttons with their LEDs lit as the panel shows them.
    const juce::Colour leds[] = { juce::Colour (0xff34e05a), juce::Colour (0xff2a3a2e), juce::Colour (0xffff8a1c),
                                  juce::Colour (0xff2a3a2e) };
    for (int i = 0; i < 4; ++i)
    {
        juce::Path button;
        button.addRoundedRectangle (42.0f + (float) i * 13.0f, 20.0f, 9.0f, 8.0f, 1.5f);
        g.setColour (juce::Colour (0xff44474d));
        g.fillPath (button, face);
        const auto led = juce::Point<float> (46.5f + (float) i * 13.0f, 12.0f).transformedBy (face);
        // Brightness is the largest colour channel: the dark green 0x2a3a2e gives about 0.23 and
        // gets a plain dot, the lit green about 0.88 and gets a glow.
        if (leds[i].getBrightness() > 0.5f)
            paintLed (g, led, leds[i]);
        else
        {
            g.setColour (leds[i]);
            g.fillEllipse (juce::Rectangle<float> (2.6f, 2.2f).withCentre (led));
        }
    }

    // Headphone output.
    juce::Path phones;
    phones.addEllipse (124.0f, 12.0f, 13.0f, 13.0f);
    g.setColour (juce::Colour (0xff6a6d73));
    g.fillPath (phones, face);
    phones.clear();
    phones.addEllipse (127.0f, 15.0f, 7.0f, 7.0f);
    g.setColour (juce::Colour (0xff050506));
    g.fillPath (phones, face);

    const auto labelFont = ArtworkStyle::font ("Condensed Bold", 4.5f);
    // A glyph arrangement can be drawn through the face's map, so the lettering is skewed along
    // with the panel.
    juce::GlyphArrangement labels;
    labels.addFittedText (labelFont, "INPUT", 9.0f, 31.5f, 24.0f, 5.0f, juce::Justification::centred, 1);
    labels.addFittedText (labelFont, "PHONES", 118.0f, 26.5f, 25.0f, 5.0f, juce::Justification::centred, 1);
    g.setColour (juce::Colour (0xffb9bdc2));
    labels.draw (g, face);
}

void DevicePhotoPainter::paintTop (juce::Graphics& g, const juce::AffineTransform& face, juce::Point<float> lift)
{
    fillFace (g, face, boxWidth, boxDepth, juce::Colour (0xff2a2c30), juce::Colour (0xff45484e));

    juce::GlyphArrangement name;
    name.addFittedText (ArtworkStyle::font ("Bold", 11.0f), "Ostrel", 12.0f, 38.0f, 50.0f, 12.0f,
                        juce::Justification::centredLeft, 1);
    g.setColour (juce::Colour (0xffd0d3d7));
    name.draw (g, face);
    juce::GlyphArrangement maker;
    maker.addFittedText (ArtworkStyle::font ("Condensed Bold", 5.0f), "TELV AUDIO", 12.0f, 50.0f, 40.0f, 6.0f,
                         juce::Justification::centredLeft, 1);
    g.setColour (juce::Colour (0xff8f9398));
    maker.draw (g, face);

    // The ring of level LEDs around the volume knob, most of them lit.
    const juce::Point<float> knobCentre { 104.0f, 34.0f };
    for (int i = 0; i < 11; ++i)
    {
        // The ring starts at 135 degrees and spans 270 in steps of 27. As y grows towards the
        // viewer, its gap faces the front; i = 5 gives 270 degrees, the far side at (104, 10).
        const auto angle = juce::MathConstants<float>::pi * (0.75f + 1.5f * (float) i / 10.0f);
        const auto led = (knobCentre + juce::Point<float> (std::cos (angle), std::sin (angle)) * 24.0f).transformedBy (face);
        if (i < 7)
            paintLed (g, led, i < 5 ? juce::Colour (0xff34e05a) : juce::Colour (0xffffc21c));
        else
        {
            g.setColour (juce::Colour (0xff1a1c1e));
            g.fillEllipse (juce::Rectangle<float> (2.2f, 2.0f).withCentre (led));
        }
    }

    // Painted after the ring so that the raised cap hides the LEDs behind it.
    paintKnob (g, face, knobCentre, 17.0f, lift);
}

void DevicePhotoPainter::paintSide (juce::Graphics& g, const juce::AffineTransform& face)
{
    fillFace (g, face, boxDepth, boxHeight, juce::Colour (0xff17181a), juce::Colour (0xff0b0b0c));

    juce::Path usb;
    usb.addRoundedRectangle (22.0f, 16.0f, 14.0f, 5.0f, 2.4f);
    g.setColour (juce::Colour (0xff6c7076));
    g.fillPath (usb, face);
    usb.clear();
    // Leaves 1.5 units of metal at the ends and 1.2 above and below.
    usb.addRoundedRectangle (23.5f, 17.2f, 11.0f, 2.6f, 1.3f);
    g.setColour (juce::Colour (0xff020203));
    g.fillPath (usb, face);
}
