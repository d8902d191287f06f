#pragma once

#include "widgets/BorderBoundsConstrainer.h"
#include "widgets/WindowManagerResizeGuard.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** A dialog window with a native title bar that has no native window at all while it is hidden: it
    joins the desktop when it is shown and leaves it when it is hidden. Its close button and Escape
    hide it.

    Built by LaunchOptions::create, a window with a native title bar is put on the desktop at once and,
    on Linux, mapped for a moment while it is configured; and a hidden window left on the desktop keeps
    a native window with its own repaint timer. */
class DesktopDialogWindow : public juce::DialogWindow
{
public:
    /** content: kept owned by the caller. A resizable window's size keeps to its constrainer, a window
        manager's resizes included. */
    DesktopDialogWindow (const juce::String& title, juce::Component& content, bool resizable);

    void closeButtonPressed() override;
    void visibilityChanged() override;

    /** The rules that a resizable window's size keeps. */
    BorderBoundsConstrainer constrainer;

private:
    std::unique_ptr<WindowManagerResizeGuard> resizeGuard;

    JUCE_DECLARE_NON_COPYABLE (DesktopDialogWindow)
};
