#include "routing/LoopbackDialogPlacement.h"

int loopbackWindowX (int panelX, int panelWidth, int monitorWidth, int windowWidth)
{
    auto roomOnRight = monitorWidth - (panelX + panelWidth);
    const auto adjust = roomOnRight < 0 ? monitorWidth : 0;
    roomOnRight += adjust;
    const auto roomOnLeft = panelX - windowWidth - adjust;

    return roomOnLeft < roomOnRight ? panelX + panelWidth : panelX - windowWidth;
}

void showPatchWEAVEDialog (juce::Component& panel, juce::DialogWindow& window, int)
{
    window.setVisible (true);

    // Always-on-top for a moment brings the window in front of the panel.
    const auto wasAlwaysOnTop = window.isAlwaysOnTop();
    window.setAlwaysOnTop (true);

    const auto panelPosition = panel.getScreenPosition();
    const auto monitorWidth = panel.getParentMonitorArea().getWidth();
    const auto x = loopbackWindowX (panelPosition.x, panel.getWidth(), monitorWidth, window.getWidth());
    window.setBounds (x, panelPosition.y, window.getWidth(), window.getHeight());

    window.setAlwaysOnTop (wasAlwaysOnTop);
}
