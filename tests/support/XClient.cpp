/*
 * Resizes, focuses and reads the names of X windows over a display connection opened and closed
 * within each call. When no display can be opened, the result is false or an empty string.
 */
#include "support/XClient.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

bool resizeXWindow (unsigned long window, unsigned int width, unsigned int height)
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return false;

    XResizeWindow (display, window, width, height);
    // Returns once the server has processed the request, so the caller need not wait for it to be
    // sent.
    XSync (display, False);
    XCloseDisplay (display);
    return true;
}

bool focusXWindow (unsigned long window)
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return false;

    // Window 0 gives the focus to the root window.
    XSetInputFocus (display, window != 0 ? window : DefaultRootWindow (display), RevertToParent, CurrentTime);
    XSync (display, False);
    XCloseDisplay (display);
    return true;
}

std::string xWindowName (unsigned long window)
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return {};

    std::string name;
    XTextProperty property {};

    if (XGetWMName (display, window, &property) != 0 && property.value != nullptr)
    {
        name.assign (reinterpret_cast<const char*> (property.value), property.nitems);
        // Xlib allocated the text, so it is freed after being copied.
        XFree (property.value);
    }

    XCloseDisplay (display);
    return name;
}
