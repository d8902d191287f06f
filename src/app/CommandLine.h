#pragma once

#include <juce_core/juce_core.h>

/** The words the program understands on its command line, which must stand alone. */
enum class CommandWord
{
    none,
    shutdown,
    defaults,
    init
};

CommandWord parseCommandWord (const juce::String& commandLine);

/** The arguments joined as JUCE presents a command line: separated by blanks, an argument that
    holds a blank in double quotes. */
juce::String commandLineFromArguments (int argc, char* argv[]);
