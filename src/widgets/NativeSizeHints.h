#pragma once

#include "widgets/BorderBoundsConstrainer.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The size hints a window gives the window manager (ICCCM WM_NORMAL_HINTS): sizes of the window's
    content, which is all of the X window when it has a native title bar. The aspect ratios apply to
    the content less the base size. */
struct NativeSizeHints
{
    juce::Point<int> minimum, maximum, base;
    /** The smallest and the largest width-to-height ratio, as numerator and denominator; 0, 0 for none. */
    juce::Point<int> minimumAspect, maximumAspect;

    /** What the constrainer allows, for the content below its top inset, which the base size leaves
        out of the ratio and the limits add back. With a fixed ratio the widths are those of the
        smallest and the largest size at that ratio within the height limits: a window manager derives
        one side from the other in whole pixels, truncating, and given a width that the ratio cannot
        match it would go below the minimum height or past the maximum. */
    static NativeSizeHints allowedBy (const BorderBoundsConstrainer& constrainer);
    /** A window that keeps one size: minimum and maximum are that size. */
    static NativeSizeHints fixed (juce::Point<int> size);

    /** Hands the hints to the window's native peer, which writes them whenever it is created, moved
        or resized: give them before the window joins the desktop. */
    void applyTo (juce::Component& window) const;

    /** Stops asking the window manager for an aspect ratio, keeping the other hints the window has;
        they reach it with the window's next move or resize. */
    static void dropAspectRatio (juce::Component& window);

    bool operator== (const NativeSizeHints& other) const;
};

/** The fraction with the smallest denominator (up to maxDenominator) within 1e-6 of ratio. */
juce::Point<int> aspectFraction (double ratio, int maxDenominator = 1000);
