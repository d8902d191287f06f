#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** A file's path as a note can show it on one line: the home folder as "~", then as many of the
    leading folders as it takes replaced by "…", keeping the file's own name and the folders nearest
    to it, which say the most. A name that fits nowhere is returned whole, for the caller to squeeze. */
juce::String shortPath (const juce::String& path, const juce::String& homeFolder,
                        const std::function<bool (const juce::String&)>& fits);
