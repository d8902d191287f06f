#pragma once

#include "widgets/BorderBoundsConstrainer.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Puts a window's size back within its constrainer's rules after a change of size that bypassed
    them. JUCE gives a window manager's resize of a native-title-bar window to the window as it is,
    without asking the constrainer, and a window manager may ignore the size hints; the corrected size
    keeps the top-left corner where the window manager put it. A size within a pixel of the
    constrainer's stands, since window managers round the aspect ratio their own way, and so does a
    size that a window manager gives again in answer to a correction: correcting either would start
    a back and forth. A window manager that answers a correction with yet another size of its own
    reads the aspect hint another way: the hint is dropped and the guard alone keeps the ratio. */
class WindowManagerResizeGuard : private juce::ComponentListener
{
public:
    WindowManagerResizeGuard (juce::Component& window, BorderBoundsConstrainer& constrainer);
    ~WindowManagerResizeGuard() override;

private:
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

    juce::Component::SafePointer<juce::Component> window;
    BorderBoundsConstrainer& constrainer;
    juce::Rectangle<int> previousBounds;
    juce::Rectangle<int> correctedFrom;
    /** The last size within the rules, and the bounds the last correction asked for (empty once answered). */
    juce::Rectangle<int> lastKeptSize;
    juce::Rectangle<int> sentCorrection;
    bool correcting = false;
    static constexpr int maximumReturns = 4;
    int returnsLeft = maximumReturns;

    JUCE_DECLARE_NON_COPYABLE (WindowManagerResizeGuard)
};
