/*
 * Resizes a window over an X connection that is opened, synchronised and closed within the one
 * call.
 */
#include "support/XClient.h"

#include <X11/Xlib.h>

bool resizeXWindow (unsigned long window, unsigned int width, unsigned int height)
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return false;

    XResizeWindow (display, window, width, height);
    XSync (display, False);
    XCloseDisplay (display);
    return true;
}
