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

void WindowManagerResizeGuard::componentMovedOrResized (juce::Component& moved, bool, bool wasResized)
{
    const auto previous = std::exchange (previousBounds, moved.getBounds());

    if (! wasResized || ! moved.isOnDesktop() || correcting)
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
    const auto answeredCorrection = std::exchange (sentCorrection, {});

    if (withinAPixel)
    {
        lastKeptSize = current;
        returnsLeft = maximumReturns;
        return;
    }

    const auto refused = ! answeredCorrection.isEmpty() && current != answeredCorrection;

    // A window manager that answers a correction with a size of its own making reads the aspect hint
    // its own way (mutter applies it to the whole window, the menu strip's base size included), and
    // each side would correct the other for ever. The hint goes, the guard alone keeps the ratio, and
    // the window goes back to the last size that kept the rules: again if an answer still comes from
    // the old hint, which the window manager may read after the request.
    if (refused && (NativeSizeHints::dropAspectRatio (moved) || returnsLeft < maximumReturns) && returnsLeft > 0)
    {
        --returnsLeft;
        corrected = current.withSize (lastKeptSize.getWidth(), lastKeptSize.getHeight());
    }
    else if (current == std::exchange (correctedFrom, current))
    {
        return;
    }

    correcting = true;
    moved.setBounds (corrected);
    correcting = false;
    sentCorrection = corrected;
}
