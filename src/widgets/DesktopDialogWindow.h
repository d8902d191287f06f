#pragma once

#include "widgets/BorderBoundsConstrainer.h"
#include "widgets/WindowManagerResizeGuard.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** A dialog window built from LaunchOptions that has no native window at all while it is hidden: it
    joins the desktop when it is shown and leaves it when it is hidden. Its close button hides it.

    Built by LaunchOptions::create, a window with a native title bar is put on the desktop at once and,
    on Linux, mapped for a moment while it is configured; and a hidden window left on the desktop keeps
    a native window with its own repaint timer. */
class DesktopDialogWindow : public juce::DialogWindow
{
public:
    explicit DesktopDialogWindow (juce::DialogWindow::LaunchOptions& options);

    void closeButtonPressed() override;
    void visibilityChanged() override;

    /** Installs the constrainer, which must outlive the window, and holds a window manager's resizes
        to it as well. */
    void constrainWith (BorderBoundsConstrainer& windowConstrainer);

private:
    std::unique_ptr<WindowManagerResizeGuard> resizeGuard;

    JUCE_DECLARE_NON_COPYABLE (DesktopDialogWindow)
};
