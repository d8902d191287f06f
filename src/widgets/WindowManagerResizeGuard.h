#pragma once

#include "widgets/BorderBoundsConstrainer.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Puts a window's size back within its constrainer's rules after a change of size that bypassed
    them. JUCE gives a window manager's resize of a native-title-bar window to the window as it is,
    without asking the constrainer, and a window manager may ignore the size hints; the corrected size
    keeps the top-left corner where the window manager put it. A size within a pixel of the
    constrainer's stands, since window managers round the aspect ratio their own way, and so does a
    size that a window manager gives again in answer to a correction: correcting either would start
    a back and forth. A size that keeps the ratio over the whole window, menu strip included, is a
    window manager reading the aspect hint that way: the hint is dropped and the guard alone keeps the
    ratio. */
class WindowManagerResizeGuard : private juce::ComponentListener
{
public:
    WindowManagerResizeGuard (juce::Component& window, BorderBoundsConstrainer& constrainer);
    ~WindowManagerResizeGuard() override;

private:
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    bool keepsTheRatioOverTheWholeWindow (juce::Rectangle<int> bounds) const;

    juce::Component::SafePointer<juce::Component> window;
    BorderBoundsConstrainer& constrainer;
    juce::Rectangle<int> previousBounds;
    juce::Rectangle<int> correctedFrom;
    /** The last size within the rules, which a window that lost it to a misread hint goes back to. */
    juce::Rectangle<int> lastKeptSize;
    static constexpr int maximumReturns = 4;
    static constexpr int returnDelayMilliseconds = 200;
    int returnsLeft = maximumReturns;

    JUCE_DECLARE_NON_COPYABLE (WindowManagerResizeGuard)
};
