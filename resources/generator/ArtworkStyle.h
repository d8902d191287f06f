#pragma once

#include <juce_graphics/juce_graphics.h>

// The shared look of the printed hardware: dark anodised metal, silk-screen captions,
// recessed buttons and read-out windows, and the maker's mark. Every picture draws
// through these so the panel, the loopback dialog and the About picture match.
class ArtworkStyle
{
public:
    static juce::Font font (const juce::String& style, float height);

    static const juce::Colour silkScreen;
    static const juce::Colour panelMetal;

    static void fillBrushedPanel (juce::Graphics& g, juce::Rectangle<float> area, juce::int64 seed);
    static void drawScrew (juce::Graphics& g, juce::Point<float> centre, float radius, float slotAngle);

    static void drawCaption (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                             const juce::Font& font, juce::Justification justification);

    // A thin engraved frame whose top edge is broken by a centred caption, if there is one.
    static void drawSectionFrame (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& caption);

    // A dark glass window flush with `area`, with a bevel just outside it.
    static void drawReadoutWindow (juce::Graphics& g, juce::Rectangle<float> area);

    // Everything drawn stays inside `area`, so lit and unlit pictures differ only there.
    static void drawPushButton (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& caption,
                                juce::Colour lightColour, bool lit);

    static void drawMakerMark (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour);
    static void drawMakerLogo (juce::Graphics& g, juce::Point<float> topLeft, float height, juce::Colour colour);
    static float makerLogoWidth (float height);
};
