#include "routing/LoopbackDialogWindow.h"

#include "widgets/WindowMapping.h"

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

    std::unique_ptr<juce::DialogWindow> window (options.create());
    window->setResizable (true, false);
    constrainer.installOn (*window);

    const auto small = content.getSmallArtwork();
    const auto large = content.getLargeArtwork();

    if (small.getHeight() > 0)
        constrainer.setFixedAspectRatio ((float) small.getWidth() / (float) small.getHeight());

    window->setBounds (window->getX(), window->getY(), large.getWidth(), large.getHeight());
    constrainer.setSizeLimits (214, 229, 322, 344);
    keepUnmappedUntilShown (*window);
    return window;
}
