#include "widgets/AboutDialogWindow.h"

#include "widgets/WindowMapping.h"

std::unique_ptr<juce::DialogWindow> createAboutDialogWindow (AboutWindow& content,
                                                             BorderBoundsConstrainer& constrainer)
{
    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = "About Ostrel";
    options.content.setNonOwned (&content);
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;

    std::unique_ptr<juce::DialogWindow> window (options.create());
    constrainer.installOn (*window);
    keepUnmappedUntilShown (*window);
    return window;
}

void runAboutDialog (juce::Component& panel, juce::DialogWindow& aboutWindow)
{
    aboutWindow.setTopLeftPosition (panel.getScreenPosition() + juce::Point<int> (0, 50));
    aboutWindow.setResizable (false, false);
    aboutWindow.runModalLoop();
    aboutWindow.setVisible (false);
}
