#pragma once

#include "widgets/BorderBoundsConstrainer.h"
#include "widgets/AboutWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The hidden "About Ostrel" dialog window around content that the caller keeps owning (and must
    delete before the window). The constrainer is installed on the window and must outlive it. */
std::unique_ptr<juce::DialogWindow> createAboutDialogWindow (AboutWindow& content,
                                                             BorderBoundsConstrainer& constrainer);

/** Shows the About window modally 50 pixels below the panel's top-left corner and hides it again
    once the modal state ends. Returns only then. */
void runAboutDialog (juce::Component& panel, juce::DialogWindow& aboutWindow);
