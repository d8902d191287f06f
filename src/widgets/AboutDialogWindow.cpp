/*
 * Builds the About dialog around the caller's content while it is still hidden, with the content's
 * size passed on as a fixed size, and later runs it in a modal loop that blocks the caller.
 */
#include "widgets/AboutDialogWindow.h"

#include "widgets/DesktopDialogWindow.h"
#include "widgets/NativeSizeHints.h"

std::unique_ptr<juce::DialogWindow> createAboutDialogWindow (AboutWindow& content,
                                                             BorderBoundsConstrainer& constrainer)
{
    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = "About Ostrel";
    options.content.setNonOwned (&content);
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;

    auto window = std::make_unique<DesktopDialogWindow> (options);
    constrainer.installOn (*window);
    NativeSizeHints::fixed ({ content.getWidth(), content.getHeight() }).applyTo (*window);
    return window;
}

void runAboutDialog (juce::Component& panel, juce::DialogWindow& aboutWindow)
{
    aboutWindow.setTopLeftPosition (panel.getScreenPosition() + juce::Point<int> (0, 50));
    aboutWindow.setResizable (false, false);
    aboutWindow.runModalLoop();
    // Ending the modal state does not hide the window by itself; if its own close button already
    // hid it, this changes nothing.
    aboutWindow.setVisible (false);
}
