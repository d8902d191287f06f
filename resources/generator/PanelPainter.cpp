/*
 * Draws a control panel in three passes: body, input section, output section. The body fills the
 * whole picture, so it has to come first, and in each section a frame goes down before the
 * controls inside it. Fader slots, the dotted link and both scales take their vertical positions
 * from the same travel constants, so they stay aligned with each other. The lit flag goes only to
 * the push buttons, which all share that one state.
 */
#include "PanelPainter.h"

#include "ArtworkStyle.h"

namespace
{
// Control rectangles the program lays its live controls over.
const juce::Rectangle<float> lineRect { 33, 129, 86, 40 };
const juce::Rectangle<float> micRect { 33, 180, 46, 39 };
// Starts at 33 + 46 = 79, where micRect ends, so the pair fills the same 86 px as the full-width
// buttons.
const juce::Rectangle<float> phantomRect { 79, 180, 40, 39 };
const juce::Rectangle<float> hizRect { 33, 229, 86, 40 };
const juce::Rectangle<float> micHizRect { 33, 279, 86, 40 };
const juce::Rectangle<float> muteRect { 201, 484, 74, 40 };
const juce::Rectangle<float> sampleRateRect { 40, 409, 74, 34 };
const juce::Rectangle<float> levelLeftRect { 158, 445, 79, 35 };
const juce::Rectangle<float> levelRightRect { 240, 445, 79, 35 };

// Fader group at (209, 112, 56, 326): two 22 px faders at x 0 and 34, whose travel is
// indented by the knob's 17 px half-height at both ends.
constexpr float faderLeftCentre = 220.0f;
constexpr float faderRightCentre = 254.0f;
// 112 + 17 gives 129, and 326 - 2 * 17 gives the length of 292. The centres above are 209 + 11 and
// 209 + 34 + 11. Moving or resizing the group means working these out again.
constexpr float travelTop = 129.0f;
constexpr float travelLength = 292.0f;
constexpr int lowestDecibels = -45;

const juce::Colour inputLight { 0xff34e05a };
const juce::Colour phantomLight { 0xffff8a1c };
const juce::Colour muteLight { 0xffff2a2a };
} // namespace

void PanelPainter::paint (juce::Graphics& g, bool lit)
{
    paintBody (g);
    paintInputSection (g, lit);
    paintOutputSection (g, lit);
}

// Maps 0 to the top of the travel and -45 to the bottom, linearly: -12 gives 129 + 292 * 12 / 45,
// about 206.9. Nothing is clamped, so a positive value lands above the travel.
float PanelPainter::faderY (int decibels)
{
    return travelTop + travelLength * (float) -decibels / (float) -lowestDecibels;
}

void PanelPainter::paintBody (juce::Graphics& g)
{
    const auto bounds = juce::Rectangle<float> ((float) width, (float) height);
    g.fillAll (juce::Colour (0xff0a0b0c));

    const auto face = bounds.reduced (1.0f);
    {
        juce::Graphics::ScopedSaveState saved (g);
        juce::Path outline;
        outline.addRoundedRectangle (face, 12.0f);
        g.reduceClipRegion (outline);
        ArtworkStyle::fillBrushedPanel (g, face, 0x5eed);
    }

    // Chamfered edge: lit from above.
    g.setColour (juce::Colours::white.withAlpha (0.28f));
    // The two outlines are offset by 2 px at top and bottom, so the light one shows above and the
    // dark one below.
    g.drawRoundedRectangle (face.reduced (0.8f).withTrimmedBottom (2.0f), 11.0f, 1.2f);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.drawRoundedRectangle (face.reduced (0.8f).withTrimmedTop (2.0f), 11.0f, 1.2f);

    for (auto centre : { juce::Point<float> (14.0f, 14.0f), juce::Point<float> (344.0f, 14.0f),
                         juce::Point<float> (14.0f, 534.0f), juce::Point<float> (344.0f, 534.0f) })
        ArtworkStyle::drawScrew (g, centre, 5.5f, 0.35f + centre.x * 0.01f + centre.y * 0.003f);

    ArtworkStyle::drawCaption (g, "Ostrel", { 150.0f, 26.0f, 180.0f, 44.0f }, ArtworkStyle::font ("Bold", 42.0f),
                               juce::Justification::centredRight);
    ArtworkStyle::drawCaption (g, "USB AUDIO INTERFACE", { 150.0f, 68.0f, 178.0f, 14.0f },
                               ArtworkStyle::font ("Condensed", 10.5f).withExtraKerningFactor (0.12f),
                               juce::Justification::centredRight);

    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.fillRect (22.0f, 88.0f, 314.0f, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.1f));
    g.fillRect (22.0f, 89.0f, 314.0f, 1.0f);

    ArtworkStyle::drawMakerLogo (g, { 30.0f, 490.0f }, 32.0f, ArtworkStyle::silkScreen);
}

void PanelPainter::paintInputSection (juce::Graphics& g, bool lit)
{
    ArtworkStyle::drawSectionFrame (g, { 22.0f, 108.0f, 108.0f, 224.0f }, "INPUT");

    ArtworkStyle::drawPushButton (g, lineRect, "LINE", inputLight, lit);
    ArtworkStyle::drawPushButton (g, micRect, "MIC", inputLight, lit);
    ArtworkStyle::drawPushButton (g, phantomRect, "48V", phantomLight, lit);
    ArtworkStyle::drawPushButton (g, hizRect, "HI-Z", inputLight, lit);
    ArtworkStyle::drawPushButton (g, micHizRect, "MIC/HI-Z", inputLight, lit);

    ArtworkStyle::drawSectionFrame (g, { 22.0f, 390.0f, 108.0f, 64.0f }, "SAMPLE RATE");
    ArtworkStyle::drawReadoutWindow (g, sampleRateRect);
}

void PanelPainter::paintOutputSection (juce::Graphics& g, bool lit)
{
    ArtworkStyle::drawSectionFrame (g, { 146.0f, 108.0f, 188.0f, 424.0f }, "OUTPUT");

    for (auto centre : { faderLeftCentre, faderRightCentre })
    {
        // The slot reaches 10 px past the travel at both ends, from y = 119 to 431.
        const auto slot = juce::Rectangle<float> (centre - 3.0f, travelTop - 10.0f, 6.0f, travelLength + 20.0f);
        g.setColour (juce::Colours::white.withAlpha (0.14f));
        // Grown by 1 px and moved down by 1, the light shape keeps its top level with the slot, so
        // the rim shows only at the sides and below.
        g.fillRoundedRectangle (slot.expanded (1.0f).translated (0.0f, 1.0f), 3.5f);
        g.setColour (juce::Colour (0xff050506));
        g.fillRoundedRectangle (slot, 3.0f);
        g.setColour (juce::Colours::white.withAlpha (0.06f));
        g.fillRect (slot.reduced (2.5f, 3.0f));
    }

    // The gap between the faders is the handle that moves both; mark it as a dotted link.
    g.setColour (ArtworkStyle::silkScreen.withAlpha (0.3f));
    // Gives 49 dots, the last at 129 + 48 * 6 = 417, since the next at 423 would pass the end at
    // 421.
    for (auto y = travelTop; y <= travelTop + travelLength; y += 6.0f)
        g.fillEllipse (236.0f, y - 0.9f, 1.8f, 1.8f);

    paintFaderScale (g, 190.0f, 204.0f, true);
    paintFaderScale (g, 270.0f, 284.0f, false);

    ArtworkStyle::drawReadoutWindow (g, levelLeftRect);
    ArtworkStyle::drawReadoutWindow (g, levelRightRect);

    ArtworkStyle::drawPushButton (g, muteRect, "MUTE", muteLight, lit);
}

void PanelPainter::paintFaderScale (juce::Graphics& g, float tickLeft, float tickRight, bool numbersOnLeft)
{
    const auto numberFont = ArtworkStyle::font ("Condensed", 11.0f);
    // The step must divide 45, or the loop would miss the lowest mark and its label. With 3 it
    // draws 16 ticks.
    for (int decibels = 0; decibels >= lowestDecibels; decibels -= 3)
    {
        const auto y = faderY (decibels);
        // Long, numbered ticks fall at 0, -12, -24, -36 and -45; the last is not a multiple of 12
        // and needs its own test.
        const auto labelled = decibels % 12 == 0 || decibels == lowestDecibels;
        const auto inset = labelled ? 0.0f : 5.0f;
        // The inset is taken from the end away from the faders: short ticks run from 195 to 204 on
        // the left and from 270 to 279 on the right.
        const auto tick = numbersOnLeft ? juce::Rectangle<float> (tickLeft + inset, y - 0.7f, tickRight - tickLeft - inset, 1.4f)
                                        : juce::Rectangle<float> (tickLeft, y - 0.7f, tickRight - tickLeft - inset, 1.4f);
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.fillRect (tick.translated (0.0f, 0.8f));
        g.setColour (ArtworkStyle::silkScreen.withAlpha (labelled ? 0.9f : 0.6f));
        g.fillRect (tick);

        if (labelled)
        {
            // The sign comes from the literal, so the value is negated to get plain digits.
            const auto text = decibels == 0 ? juce::String ("0") : juce::String::fromUTF8 ("\xe2\x88\x92") + juce::String (-decibels);
            const auto box = numbersOnLeft ? juce::Rectangle<float> (tickLeft - 36.0f, y - 7.0f, 33.0f, 14.0f)
                                           : juce::Rectangle<float> (tickRight + 3.0f, y - 7.0f, 33.0f, 14.0f);
            ArtworkStyle::drawCaption (g, text, box, numberFont,
                                       numbersOnLeft ? juce::Justification::centredRight : juce::Justification::centredLeft);
        }
    }
}
