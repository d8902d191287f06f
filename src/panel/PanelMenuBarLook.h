#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The look of the panel's menu strip and its menus: dark like the panel's face, with light text, and
    the menu names always fit the panel's width, down to its narrowest size, with the font shrunk
    where needed. */
class PanelMenuBarLook : public juce::LookAndFeel_V4
{
public:
    PanelMenuBarLook();

    void drawMenuBarBackground (juce::Graphics&, int width, int height, bool isMouseOverBar, juce::MenuBarComponent&) override;
    juce::Font getMenuBarFont (juce::MenuBarComponent&, int itemIndex, const juce::String& itemText) override;
    int getMenuBarItemWidth (juce::MenuBarComponent&, int itemIndex, const juce::String& itemText) override;

private:
    static int padding (const juce::MenuBarComponent&);
};
