#pragma once

#include <juce_core/juce_core.h>

/** A connected socket to the instance listening at the path, or -1 when none listens. */
int connectToInstance (const juce::File& socketPath);

/** What became of a command line handed to a running instance. */
enum class HandOver
{
    delivered,  ///< the running instance took it
    noInstance, ///< nothing listens at the socket
    refused,    ///< the instance listens but did not take it
    otherUser   ///< what listens runs as another user: nothing is sent to it
};

/** Hands the command line to the instance listening at the socket and waits, briefly, for its
    acknowledgement: a message counts as delivered only once the instance says it took it. */
HandOver sendToRunningInstance (const juce::File& socketPath, const juce::String& commandLine);
