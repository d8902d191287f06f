#pragma once

#include "widgets/BorderBoundsConstrainer.h"
#include "routing/LoopbackDialog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The hidden "PatchWEAVE Loopback" window around content that the caller keeps owning (and must delete
    before the window). Resizable between 214 x 229 and 322 x 344 with the artwork's proportions; the
    constrainer is installed on the window and must outlive it. */
std::unique_ptr<juce::DialogWindow> createLoopbackDialogWindow (LoopbackDialog& content,
                                                                BorderBoundsConstrainer& constrainer);
