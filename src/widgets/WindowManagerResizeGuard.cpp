#include "widgets/WindowManagerResizeGuard.h"

#include "widgets/NativeSizeHints.h"

#include <cstdlib>
#include <utility>

WindowManagerResizeGuard::WindowManagerResizeGuard (juce::Component& windowToGuard, BorderBoundsConstrainer& constrainerToUse)
    : window (&windowToGuard), constrainer (constrainerToUse), previousBounds (windowToGuard.getBounds()),
      lastKeptSize (windowToGuard.getBounds())
{
    windowToGuard.addComponentListener (this);
}

WindowManagerResizeGuard::~WindowManagerResizeGuard()
{
    if (window != nullptr)
        window->removeComponentListener (this);
}

bool WindowManagerResizeGuard::keepsTheRatioOverTheWholeWindow (juce::Rectangle<int> bounds) const
{
    const auto ratio = constrainer.getFixedAspectRatio();
    return constrainer.topInset > 0 && ratio > 0.0 && std::abs (bounds.getWidth() - bounds.getHeight() * ratio) <= 1.0;
}

void WindowManagerResizeGuard::componentMovedOrResized (juce::Component& moved, bool, bool wasResized)
{
    const auto previous = std::exchange (previousBounds, moved.getBounds());

    if (! wasResized || ! moved.isOnDesktop())
        return;

    constrainer.updateFrameBorder (moved);

    const auto current = moved.getBounds();
    auto corrected = constrainer.frameBorder.addedTo (current);
    constrainer.checkBounds (corrected, constrainer.frameBorder.addedTo (previous), moved.getParentMonitorArea(),
                             current.getY() != previous.getY(), current.getX() != previous.getX(),
                             current.getBottom() != previous.getBottom(), current.getRight() != previous.getRight());
    corrected = constrainer.frameBorder.subtractedFrom (corrected);

    const auto withinAPixel = std::abs (corrected.getWidth() - current.getWidth()) <= 1
                           && std::abs (corrected.getHeight() - current.getHeight()) <= 1;

    if (withinAPixel)
    {
        lastKeptSize = current;
        returnsLeft = maximumReturns;
        return;
    }

    if (keepsTheRatioOverTheWholeWindow (current) && returnsLeft > 0)
    {
        // mutter applies the aspect hint to the whole window, the menu strip's base size included, and
        // its sizes and the corrections would answer each other for ever. The hint goes, the guard alone
        // keeps the ratio, and the window goes back to the last size that kept it: again if an answer to
        // the old hint is still on its way. Not at once: a request made in answer to mutter's own
        // resize was at times dropped unanswered, leaving the window a size other than the panel's.
        NativeSizeHints::dropAspectRatio (moved);
        --returnsLeft;
        juce::Timer::callAfterDelay (returnDelayMilliseconds, [target = window, size = lastKeptSize]
                                     {
                                         if (target != nullptr)
                                             target->setSize (size.getWidth(), size.getHeight());
                                     });
        return;
    }

    if (current == std::exchange (correctedFrom, current))
    {
        return;
    }

    moved.setBounds (corrected);
}
