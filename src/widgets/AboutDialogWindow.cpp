/*
 * Builds the fixed-size About dialog and runs it in a blocking modal loop.
 */
#include "widgets/AboutDialogWindow.h"

#include "widgets/DesktopDialogWindow.h"
#include "widgets/NativeSizeHints.h"

std::unique_ptr<juce::DialogWindow> createAboutDialogWindow (AboutWindow& content)
{
    auto window = std::make_unique<DesktopDialogWindow> ("About Ostrel", content, false);
    NativeSizeHints::fixed ({ content.getWidth(), content.getHeight() }).applyTo (*window);
    return window;
}

void runAboutDialog (juce::Component& panel, juce::DialogWindow& aboutWindow)
{
    aboutWindow.setTopLeftPosition (panel.getScreenPosition() + juce::Point<int> (0, 50));
    aboutWindow.runModalLoop();
    // Ending the modal state does not hide the window; for a DesktopDialogWindow, hiding also
    // takes it off the desktop.
    aboutWindow.setVisible (false);
}
