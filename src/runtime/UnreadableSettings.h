#pragma once

#include <juce_core/juce_core.h>

/** Moves a settings file that JUCE's XML reader cannot be trusted with aside, to the same name with
    ".unreadable" added, and says so on standard error; true when it did. The reader runs past the
    end of its buffer on malformed UTF-8 and on references it does not expect, and never returns from
    an XML processing instruction after the start; a file holding a NUL byte is not text at all; and
    JUCE's loader crashes writing some values stored as XML content back as text. Such a file is never
    handed to it: the panel starts from the defaults, and the damaged file stays for the user to look
    at. */
bool setAsideUnreadableSettings (const juce::File& file);
