#include "widgets/HiddenDialogWindow.h"

std::unique_ptr<juce::DialogWindow> createHiddenDialogWindow (juce::DialogWindow::LaunchOptions& options)
{
    std::unique_ptr<juce::DialogWindow> window (options.create());

    // On Linux the switch to the native title bar recreates the X window and brings it to the front,
    // which maps it although the window is not visible; unmap it to match.
    if (auto* peer = window->getPeer(); peer != nullptr && ! window->isVisible())
        peer->setVisible (false);

    return window;
}
