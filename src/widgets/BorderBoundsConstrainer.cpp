/*
 * Strips the native frame and the top strip from the proposed bounds, lets JUCE's constrainer work
 * on the remaining content, then adds both back. The limits and aspect ratio set on the base class
 * therefore describe content: with a 20 pixel strip and no frame, a 300 pixel content height makes
 * a 320 pixel window.
 */
#include "widgets/BorderBoundsConstrainer.h"

void BorderBoundsConstrainer::checkBounds (juce::Rectangle<int>& bounds,
                                           const juce::Rectangle<int>& previousBounds,
                                           const juce::Rectangle<int>& limits,
                                           bool isStretchingTop,
                                           bool isStretchingLeft,
                                           bool isStretchingBottom,
                                           bool isStretchingRight)
{
    const auto topLeft = bounds.getPosition();

    bounds = frameBorder.subtractedFrom (bounds);
    const auto inset = juce::jmin (topInset, bounds.getHeight());
    bounds.removeFromTop (inset);

    juce::ComponentBoundsConstrainer::checkBounds (bounds, previousBounds, limits,
                                                   isStretchingTop, isStretchingLeft,
                                                   isStretchingBottom, isStretchingRight);

    bounds.setSize (bounds.getWidth() + frameBorder.getLeftAndRight(),
                    bounds.getHeight() + topInset + frameBorder.getTopAndBottom());
    // Removing the frame and strip shifted the corner, and the base class may move it too, so the
    // proposed one is restored.
    bounds.setPosition (topLeft);
}

void BorderBoundsConstrainer::updateFrameBorder (const juce::Component& window)
{
    // With no peer or no reported frame, the previous border stays in use.
    if (auto* peer = window.getPeer())
        if (auto frame = peer->getFrameSizeIfPresent())
            frameBorder = *frame;
}
