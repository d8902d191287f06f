#include "widgets/DesktopDialogWindow.h"

DesktopDialogWindow::DesktopDialogWindow (juce::DialogWindow::LaunchOptions& options)
    : juce::DialogWindow (options.dialogTitle, options.dialogBackgroundColour,
                          options.escapeKeyTriggersCloseButton, false)
{
    setUsingNativeTitleBar (options.useNativeTitleBar);
    // The content takes the focus when the window gets it, so that Tab moves on from it to its controls.
    setWantsKeyboardFocus (false);

    if (options.content.willDeleteObject())
        setContentOwned (options.content.release(), true);
    else
        setContentNonOwned (options.content.release(), true);

    centreAroundComponent (options.componentToCentreAround, getWidth(), getHeight());
    setResizable (options.resizable, options.useBottomRightCornerResizer);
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

void DesktopDialogWindow::constrainWith (BorderBoundsConstrainer& windowConstrainer)
{
    windowConstrainer.installOn (*this);
    resizeGuard = std::make_unique<WindowManagerResizeGuard> (*this, windowConstrainer);
}
