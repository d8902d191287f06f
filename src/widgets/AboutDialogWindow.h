#pragma once

#include "widgets/AboutWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The hidden "About Ostrel" dialog window around content that the caller keeps owning. */
std::unique_ptr<juce::DialogWindow> createAboutDialogWindow (AboutWindow& content);

/** Shows the About window modally 50 pixels below the panel's top-left corner and hides it again
    once the modal state ends. Returns only then. */
void runAboutDialog (juce::Component& panel, juce::DialogWindow& aboutWindow);
