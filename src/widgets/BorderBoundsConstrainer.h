#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Applies size limits and a fixed aspect ratio to a window's content rather than to the whole
    window: the native frame and a strip at the top of the content (the menu bar) are left out.
    It only ever changes the size, never the top-left corner. */
class BorderBoundsConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    ~BorderBoundsConstrainer() override = default;

    void checkBounds (juce::Rectangle<int>& bounds,
                      const juce::Rectangle<int>& previousBounds,
                      const juce::Rectangle<int>& limits,
                      bool isStretchingTop,
                      bool isStretchingLeft,
                      bool isStretchingBottom,
                      bool isStretchingRight) override;

    /** Takes the frame size from the window's peer, if it has one and the system reports it. */
    void updateFrameBorder (const juce::Component& window);

    juce::BorderSize<int> frameBorder;
    int topInset = 0;
};
