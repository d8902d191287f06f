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

bool focusXWindow (unsigned long window)
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return false;

    XSetInputFocus (display, window != 0 ? window : DefaultRootWindow (display), RevertToParent, CurrentTime);
    XSync (display, False);
    XCloseDisplay (display);
    return true;
}
