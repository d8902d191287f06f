#include "widgets/WindowManagerResizeGuard.h"

#include <cstdlib>
#include <utility>

WindowManagerResizeGuard::WindowManagerResizeGuard (juce::Component& windowToGuard, BorderBoundsConstrainer& constrainerToUse)
    : window (&windowToGuard), constrainer (constrainerToUse), previousBounds (windowToGuard.getBounds())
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

    if (withinAPixel || current == std::exchange (correctedFrom, current))
        return;

    moved.setBounds (corrected);
}
