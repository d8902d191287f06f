#include "panel/MainComponent.h"

#include "routing/LoopbackDialogWindow.h"
#include "widgets/AboutDialogWindow.h"

LoopbackDialog& MainComponent::builtLoopbackDialog()
{
    if (loopbackDialog == nullptr)
    {
        loopbackDialog = std::make_unique<LoopbackDialog>();
        // Its buttons' clicks, not its update message, which comes a moment later: the choice is in the
        // state before anything else can show the state from before it.
        for (auto* source : { &loopbackDialog->hardwareButton, &loopbackDialog->virtualButton })
            source->addListener (this);
        loopbackConstrainer = std::make_unique<BorderBoundsConstrainer>();
        loopbackDialogWindow = createLoopbackDialogWindow (*loopbackDialog, *loopbackConstrainer);
        showState();
    }

    return *loopbackDialog;
}

juce::DialogWindow& MainComponent::builtAboutWindow()
{
    if (aboutDialogWindow == nullptr)
    {
        aboutComponent = std::make_unique<AboutWindow>();
        aboutConstrainer = std::make_unique<BorderBoundsConstrainer>();
        aboutDialogWindow = createAboutDialogWindow (*aboutComponent, *aboutConstrainer);
    }

    return *aboutDialogWindow;
}
