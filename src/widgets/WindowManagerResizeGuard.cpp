#include "widgets/WindowManagerResizeGuard.h"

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

    if (corrected != current)
        moved.setBounds (corrected);
}
