/*
 * Colours the menu strip and its menus, and sizes the strip's text to its bounds. getMenuBarFont
 * picks one font for all names together, and getMenuBarItemWidth measures each name with that same
 * font and padding, so the two must stay in step.
 */
#include "panel/PanelMenuBarLook.h"

namespace
{
// From the panel's artwork: its outer edge, its face, and the read-outs' text.
const juce::Colour edge { 0xFF0A0B0C };
const juce::Colour face { 0xFF2B2D31 };
const juce::Colour raisedFace { 0xFF4A4D53 };
const juce::Colour text { 0xFFD0D0D1 };
} // namespace

PanelMenuBarLook::PanelMenuBarLook()
{
    setColour (juce::TextButton::buttonColourId, face);
    setColour (juce::TextButton::textColourOffId, text);
    setColour (juce::TextButton::buttonOnColourId, raisedFace);
    setColour (juce::TextButton::textColourOnId, juce::Colours::white);
    setColour (juce::PopupMenu::backgroundColourId, face);
    setColour (juce::PopupMenu::textColourId, text);
    setColour (juce::PopupMenu::headerTextColourId, text);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, raisedFace);
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colours::white);
}

void PanelMenuBarLook::drawMenuBarBackground (juce::Graphics& g, int width, int height, bool, juce::MenuBarComponent& menuBar)
{
    g.fillAll (menuBar.findColour (juce::TextButton::buttonColourId));
    g.setColour (edge);
    // The bottom pixel row, drawn over the fill, sets the strip off from what lies below.
    g.fillRect (0, height - 1, width, 1);
}

int PanelMenuBarLook::padding (const juce::MenuBarComponent& menuBar)
{
    return menuBar.getHeight() / 2;
}

juce::Font PanelMenuBarLook::getMenuBarFont (juce::MenuBarComponent& menuBar, int, const juce::String&)
{
    juce::StringArray names;

    if (auto* model = menuBar.getModel())
        names = model->getMenuBarNames();

    // Each name gets one padding. A strip 200 wide and 20 high with four names leaves 200 - 10 * 4
    // = 160 for text.
    const auto room = (float) (menuBar.getWidth() - padding (menuBar) * names.size());
    juce::Font font ((float) menuBar.getHeight() * 0.6f);

    float textWidth = 0;
    for (const auto& name : names)
        textWidth += font.getStringWidthFloat (name);

    // With that room, a 12 high font whose names take 200 shrinks to 12 * 160 / 200 = 9.6. The
    // check on room keeps the height from becoming zero or negative.
    if (textWidth > room && room > 0)
        font.setHeight (font.getHeight() * room / textWidth);

    return font;
}

int PanelMenuBarLook::getMenuBarItemWidth (juce::MenuBarComponent& menuBar, int itemIndex, const juce::String& itemText)
{
    return getMenuBarFont (menuBar, itemIndex, itemText).getStringWidth (itemText) + padding (menuBar);
}
