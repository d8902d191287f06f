#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Screen x for the loopback window beside the panel: on the side with more room, where a panel that
    reaches past the monitor's right edge counts the room on its right as one monitor width more.
    Coordinates are relative to the monitor's left edge. */
int loopbackWindowX (int panelX, int panelWidth, int monitorWidth, int windowWidth);

/** Where the loopback window goes: level with the panel's top, beside it as loopbackWindowX has it
    within the user area of the panel's display. Where that does not fit in the area, the other side of
    the panel does if it fits, and otherwise the window is moved into the area. */
juce::Point<int> loopbackWindowPosition (juce::Rectangle<int> panel, juce::Rectangle<int> userArea,
                                         juce::Point<int> windowSize);

/** Shows the loopback window at loopbackWindowPosition, in front. */
void showLoopbackWindow (juce::Component& panel, juce::DialogWindow& window);
