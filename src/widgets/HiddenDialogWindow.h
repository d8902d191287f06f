#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A dialog window from the options that stays hidden until it is shown. */
std::unique_ptr<juce::DialogWindow> createHiddenDialogWindow (juce::DialogWindow::LaunchOptions& options);
