/*
 * Joins content, window and constrainer, setting the constrainer's proportions and limits before
 * the native size hints are taken from it.
 */
#include "routing/LoopbackDialogWindow.h"

#include "widgets/DesktopDialogWindow.h"
#include "widgets/NativeSizeHints.h"

std::unique_ptr<juce::DialogWindow> createLoopbackDialogWindow (PatchWeaveLoopbackDialog& content,
                                                                BorderBoundsConstrainer& constrainer)
{
    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = "PatchWEAVE Loopback";
    options.content.setNonOwned (&content);
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = true;
    options.useBottomRightCornerResizer = false;

    auto window = std::make_unique<DesktopDialogWindow> (options);
    window->setResizable (true, false);
    window->constrainWith (constrainer);

    const auto small = content.getSmallArtworkSize();
    const auto large = content.getLargeArtworkSize();

    // Artwork without a height gives no ratio and would divide by zero; 161 x 172 gives about
    // 0.936, which the limits below also follow.
    if (small.getHeight() > 0)
        constrainer.setFixedAspectRatio ((float) small.getWidth() / (float) small.getHeight());

    // The window starts at the 2x artwork's size, 322 x 344, also its upper limit.
    window->setBounds (window->getX(), window->getY(), large.getWidth(), large.getHeight());
    constrainer.setSizeLimits (214, 229, 322, 344);
    NativeSizeHints::allowedBy (constrainer).applyTo (*window);
    return window;
}
