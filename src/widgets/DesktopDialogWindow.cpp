#include "widgets/DesktopDialogWindow.h"

DesktopDialogWindow::DesktopDialogWindow (const juce::String& title, juce::Component& content, bool resizable)
    : juce::DialogWindow (title, juce::Colours::lightgrey, true, false)
{
    setUsingNativeTitleBar (true);
    // The content takes the focus when the window gets it, so that Tab moves on from it to its controls.
    setWantsKeyboardFocus (false);
    setContentNonOwned (&content, true);
    setResizable (resizable, false);

    if (resizable)
    {
        setConstrainer (&constrainer);
        resizeGuard = std::make_unique<WindowManagerResizeGuard> (*this, constrainer);
    }
}

void DesktopDialogWindow::closeButtonPressed()
{
    setVisible (false);
}

void DesktopDialogWindow::visibilityChanged()
{
    if (! isVisible())
        removeFromDesktop();
    else if (! isOnDesktop())
        addToDesktop();

    juce::DialogWindow::visibilityChanged();
}
