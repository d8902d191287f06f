/*
 * Works out how many display pixels a logical pixel covers and tells a component's owner when that
 * changes. The watcher listens both to the component's peer, for scale changes, and to the
 * component itself, for a change of peer; both paths end in one comparison with the last known
 * scale.
 */
#include "widgets/DisplayScale.h"

#include <utility>

namespace displayScale
{
double of (const juce::Component& component)
{
    if (auto* peer = component.getPeer())
        return peer->getPlatformScaleFactor() * juce::Desktop::getInstance().getGlobalScaleFactor();

    if (auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (component.getScreenBounds()))
        return display->scale;

    // No display was found either, so logical pixels count as display pixels.
    return 1.0;
}

juce::Point<int> inPixels (juce::Point<int> logicalSize, double scale)
{
    return { juce::roundToInt (logicalSize.x * scale), juce::roundToInt (logicalSize.y * scale) };
}

juce::Rectangle<int> inPixels (juce::Rectangle<int> logicalArea, double scale)
{
    // At scale 1.5 an area from 1 to 2 becomes 2 to 3, and its neighbour starts at 3; rounding the
    // width alone would give 2 and overlap it.
    const auto topLeft = inPixels (logicalArea.getTopLeft(), scale);
    const auto bottomRight = inPixels (logicalArea.getBottomRight(), scale);
    return juce::Rectangle<int>::leftTopRightBottom (topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
}

bool wantsLargeArtwork (int logicalWidth, double scale, double widestSmall)
{
    return juce::roundToInt (logicalWidth * scale) > widestSmall;
}
} // namespace displayScale

DisplayScaleWatcher::DisplayScaleWatcher (juce::Component& componentToWatch, std::function<void()> callback)
    : juce::ComponentMovementWatcher (&componentToWatch), component (componentToWatch), onChange (std::move (callback)),
      lastScale (displayScale::of (componentToWatch))
{
    watch (component.getPeer());
}

DisplayScaleWatcher::~DisplayScaleWatcher()
{
    // The peer can outlive this object and must not keep calling it.
    watch (nullptr);
}

void DisplayScaleWatcher::watch (juce::ComponentPeer* peer)
{
    if (peer == watchedPeer)
        return;

    // A peer that has gone is no longer among JUCE's peers: it has dropped its listeners itself.
    if (watchedPeer != nullptr && juce::ComponentPeer::isValidPeer (watchedPeer))
        watchedPeer->removeScaleFactorListener (this);

    watchedPeer = peer;

    if (watchedPeer != nullptr)
        watchedPeer->addScaleFactorListener (this);
}

void DisplayScaleWatcher::componentPeerChanged()
{
    watch (component.getPeer());
    // The new peer may have another scale without ever reporting a change, so compare now; the
    // argument is ignored.
    nativeScaleFactorChanged (0.0);
}

void DisplayScaleWatcher::nativeScaleFactorChanged (double)
{
    const auto scale = displayScale::of (component);

    if (scale != lastScale)
    {
        // Stored before the callback, so that a nested notification at the same scale does not
        // call back again.
        lastScale = scale;
        onChange();
    }
}
