#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Unmaps a desktop window that is not visible.

    On Linux, JUCE recreates a window with a native title bar whenever its title bar, resizability or
    constrainer changes, and brings the new one to the front, which maps it whether or not the window
    is visible. Call this after configuring a window that is to stay hidden until shown. */
void keepUnmappedUntilShown (juce::Component& window);
