#pragma once

#include <juce_core/juce_core.h>

/** Moves a settings file that is not UTF-8 text aside, to the same name with ".unreadable" added,
    and says so on standard error; true when it did. JUCE's XML reader runs past the end of its
    buffer on malformed UTF-8, so such a file is never handed to it; the panel starts from the
    defaults, and the damaged file stays for the user to look at. */
bool setAsideUnreadableSettings (const juce::File& file);
