/*
 * Paints a fixed text in a rounded box along the parent's bottom edge, and places itself again
 * whenever its parent or the parent's size changes.
 */
#include "panel/AccessNote.h"

namespace
{
/** Of the panel's width and height. */
constexpr float marginFraction = 0.03f;
constexpr float heightFraction = 0.14f;

constexpr const char* note = "The Ostrel is connected, but this user may not use it. Install the udev rule 70-ostrel.rules "
                             "(see the README), then plug the Ostrel in again.";
} // namespace

AccessNote::AccessNote()
{
    // Clicks on the note go to what it covers.
    setInterceptsMouseClicks (false, false);
}

void AccessNote::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    g.setColour (juce::Colour (0xE0201A14));
    g.fillRoundedRectangle (area, 6.0f);
    g.setColour (juce::Colour (0xFFFFB13D));
    g.drawRoundedRectangle (area.reduced (1.0f), 6.0f, 2.0f);

    g.setColour (juce::Colours::white);
    // Follows the note's height within limits: 70 pixels would give 16.7 and are held to 16.
    g.setFont (juce::Font (juce::jlimit (10.0f, 16.0f, area.getHeight() / 4.2f)));
    g.drawFittedText (note, getLocalBounds().reduced (10, 6), juce::Justification::centred, 3);
}

void AccessNote::parentSizeChanged()
{
    fitToParent();
}

void AccessNote::parentHierarchyChanged()
{
    fitToParent();
}

void AccessNote::fitToParent()
{
    if (auto* parent = getParentComponent())
    {
        const auto width = (float) parent->getWidth();
        const auto height = (float) parent->getHeight();
        const auto margin = juce::roundToInt (width * marginFraction);
        const auto noteHeight = juce::roundToInt (height * heightFraction);
        // The bottom gap is the side margin, so it too comes from the width: a parent of 1000 by
        // 500 gives margin 30 and height 70, hence x 30, y 400, width 940.
        setBounds (margin, parent->getHeight() - margin - noteHeight, parent->getWidth() - 2 * margin, noteHeight);
    }
}
