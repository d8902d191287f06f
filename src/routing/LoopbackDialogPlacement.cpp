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
    // In front of the panel: JUCE asks the window manager to activate it (_NET_ACTIVE_WINDOW), and the
    // manager gives it the focus. Not toFront (true), which also sets the X focus from here: the focus is
    // the window manager's to give. Nor always-on-top for a moment: an X peer cannot change that flag,
    // so JUCE would make a new X window for each change.
    window.toFront (false);
}
