/*
 * Builds the loopback window at the large artwork's size, then gives its constrainer and native
 * size hints the proportions and limits for resizing.
 */
#include "routing/LoopbackDialogWindow.h"

#include "widgets/DesktopDialogWindow.h"
#include "widgets/NativeSizeHints.h"

std::unique_ptr<juce::DialogWindow> createLoopbackDialogWindow (LoopbackDialog& content)
{
    auto window = std::make_unique<DesktopDialogWindow> ("PatchWEAVE Loopback", content, true);
    auto& constrainer = window->constrainer;

    const auto small = content.getSmallArtworkSize();
    const auto large = content.getLargeArtworkSize();

    if (small.getHeight() > 0)
        constrainer.setFixedAspectRatio ((float) small.getWidth() / (float) small.getHeight());

    window->setSize (large.getWidth(), large.getHeight());
    constrainer.setSizeLimits (214, 229, 322, 344);
    // Comes last because the hints are derived from the constrainer, which needs its ratio and
    // limits by then.
    NativeSizeHints::allowedBy (constrainer).applyTo (*window);
    return window;
}
