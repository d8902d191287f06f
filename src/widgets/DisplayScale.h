#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** How many of the display's pixels a component's logical pixel covers (2 on a display at 2x), and a
    watch on it: pictures are prepared at the pixels they are drawn at, so that the display's scale
    never stretches them at paint time. */
namespace displayScale
{
/** The scale of the component's window, or of the display under the component before it has one. */
double of (const juce::Component& component);

/** A logical size in the display's pixels. */
juce::Point<int> inPixels (juce::Point<int> logicalSize, double scale);

/** A logical rectangle in the display's pixels, edge by edge, so that rectangles that meet still meet. */
juce::Rectangle<int> inPixels (juce::Rectangle<int> logicalArea, double scale);

/** Whether a picture drawn `logicalWidth` wide at this scale is wider than `widestSmall` display pixels:
    the large artwork serves it, the small one otherwise. */
bool wantsLargeArtwork (int logicalWidth, double scale, double widestSmall);
} // namespace displayScale

/** Calls back when the scale of the display a component is drawn on changes: its window moved to a
    display of another scale, the desktop's scale changed, or the component joined another window. */
class DisplayScaleWatcher : private juce::ComponentMovementWatcher,
                            private juce::ComponentPeer::ScaleFactorListener
{
public:
    DisplayScaleWatcher (juce::Component& component, std::function<void()> onChange);
    ~DisplayScaleWatcher() override;

private:
    void componentPeerChanged() override;
    void componentMovedOrResized (bool, bool) override {}
    void componentVisibilityChanged() override {}
    void nativeScaleFactorChanged (double) override;
    void watch (juce::ComponentPeer* peer);

    juce::Component& component;
    std::function<void()> onChange;
    juce::ComponentPeer* watchedPeer = nullptr;
    double lastScale;

    JUCE_DECLARE_NON_COPYABLE (DisplayScaleWatcher)
};
