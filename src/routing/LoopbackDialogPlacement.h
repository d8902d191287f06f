#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Screen x for the loopback window beside the panel: on the side with more room, where a panel that
    reaches past the monitor's right edge counts the room on its right as one monitor width more.
    Only the monitor's width is used, not its origin. */
int loopbackWindowX (int panelX, int panelWidth, int monitorWidth, int windowWidth);

/** Shows the loopback window in front, level with the panel's top and beside it (loopbackWindowX).
    The int is not used. */
void showPatchWEAVEDialog (juce::Component& panel, juce::DialogWindow& window, int ignored);
