#pragma once

#include "routing/LoopbackDialog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The hidden "PatchWEAVE Loopback" window around content that the caller keeps owning. Resizable
    between 214 x 229 and 322 x 344 with the artwork's proportions. */
std::unique_ptr<juce::DialogWindow> createLoopbackDialogWindow (LoopbackDialog& content);
