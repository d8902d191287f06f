#include "panel/PanelMenuBarLook.h"

int PanelMenuBarLook::padding (const juce::MenuBarComponent& menuBar)
{
    return menuBar.getHeight() / 2;
}

juce::Font PanelMenuBarLook::getMenuBarFont (juce::MenuBarComponent& menuBar, int, const juce::String&)
{
    juce::StringArray names;

    if (auto* model = menuBar.getModel())
        names = model->getMenuBarNames();

    const auto room = (float) (menuBar.getWidth() - padding (menuBar) * names.size());
    juce::Font font ((float) menuBar.getHeight() * 0.6f);

    float textWidth = 0;
    for (const auto& name : names)
        textWidth += font.getStringWidthFloat (name);

    if (textWidth > room && room > 0)
        font.setHeight (font.getHeight() * room / textWidth);

    return font;
}

int PanelMenuBarLook::getMenuBarItemWidth (juce::MenuBarComponent& menuBar, int itemIndex, const juce::String& itemText)
{
    return getMenuBarFont (menuBar, itemIndex, itemText).getStringWidth (itemText) + padding (menuBar);
}
