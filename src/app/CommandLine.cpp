/*
 * Joins argv into one line of text and recognises a command word in any letter case, but only when
 * it is the whole line.
 */
#include "app/CommandLine.h"

CommandWord parseCommandWord (const juce::String& commandLine)
{
    if (commandLine.equalsIgnoreCase ("/shutdown"))
        return CommandWord::shutdown;

    if (commandLine.equalsIgnoreCase ("/default") || commandLine.equalsIgnoreCase ("/defaults"))
        return CommandWord::defaults;

    if (commandLine.equalsIgnoreCase ("/init"))
        return CommandWord::init;

    return CommandWord::none;
}

juce::String commandLineFromArguments (int argc, char* argv[])
{
    juce::String line;

    for (int i = 1; i < argc; ++i)
    {
        const auto arg = juce::String::fromUTF8 (argv[i]);
        // Quotes go only where a blank would split the argument: a b becomes "a b", while one
        // already quoted stays as it is.
        line << (arg.containsChar (' ') && ! arg.isQuotedString() ? arg.quoted ('"') : arg) << ' ';
    }

    return line.trim();
}
