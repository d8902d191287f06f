#include "routing/LoopbackDialogPlacement.h"

int loopbackWindowX (int panelX, int panelWidth, int monitorWidth, int windowWidth)
{
    auto roomOnRight = monitorWidth - (panelX + panelWidth);
    const auto adjust = roomOnRight < 0 ? monitorWidth : 0;
    roomOnRight += adjust;
    const auto roomOnLeft = panelX - windowWidth - adjust;

    return roomOnLeft < roomOnRight ? panelX + panelWidth : panelX - windowWidth;
}

juce::Point<int> loopbackWindowPosition (juce::Rectangle<int> panel, juce::Rectangle<int> userArea,
                                         juce::Point<int> windowSize)
{
    const auto ruled = userArea.getX() + loopbackWindowX (panel.getX() - userArea.getX(), panel.getWidth(),
                                                          userArea.getWidth(), windowSize.x);
    const auto otherSide = ruled == panel.getRight() ? panel.getX() - windowSize.x : panel.getRight();
    const auto fits = [&] (int x) { return x >= userArea.getX() && x + windowSize.x <= userArea.getRight(); };

    const auto x = fits (ruled) ? ruled : fits (otherSide) ? otherSide : ruled;
    const juce::Rectangle<int> placed { x, panel.getY(), windowSize.x, windowSize.y };

    return placed.constrainedWithin (userArea).getPosition();
}

void showLoopbackWindow (juce::Component& panel, juce::DialogWindow& window)
{
    // Placed before it is shown, so that it does not appear somewhere else first.
    window.setTopLeftPosition (loopbackWindowPosition (panel.getScreenBounds(), panel.getParentMonitorArea(),
                                                       { window.getWidth(), window.getHeight() }));
    window.setVisible (true);
    // In front of the panel, and given the focus, as a window the user has just opened. (Toggling
    // always-on-top would do it by making a new X window twice, since an X peer cannot change that flag.)
    window.toFront (true);
}
