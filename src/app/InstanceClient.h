#pragma once

#include <juce_core/juce_core.h>

/** A connected socket to the instance listening at the path, or -1 when none listens. */
int connectToInstance (const juce::File& socketPath);

/** Hands the command line to the instance listening at the socket; false when none listens. */
bool sendToRunningInstance (const juce::File& socketPath, const juce::String& commandLine);
