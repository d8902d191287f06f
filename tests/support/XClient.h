#pragma once

#include <string>

/** Resizes an X window from a connection of its own, as another program (a window manager, a tiling
    tool) does, and returns once the X server has done it; false without a display. (Xlib's names clash
    with JUCE's, so they stay in this file's source.) */
bool resizeXWindow (unsigned long window, unsigned int width, unsigned int height);

/** Gives the X keyboard focus to a window, or with 0 to the root window (the desktop, as when another
    program's window or the desktop is clicked), from a connection of its own; false without a display. */
bool focusXWindow (unsigned long window);

/** The name (WM_NAME) that the X server holds for a window, read from a connection of its own: what the
    window's client has sent, not what it still holds in its buffer; as the bytes it holds (UTF-8 from JUCE); empty without a display or a name. */
std::string xWindowName (unsigned long window);
