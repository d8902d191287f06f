/*
 * Acts through the native peer; without one, nothing happens.
 */
#include "widgets/WindowMapping.h"

void keepUnmappedUntilShown (juce::Component& window)
{
    if (auto* peer = window.getPeer(); peer != nullptr && ! window.isVisible())
        peer->setVisible (false);
}
