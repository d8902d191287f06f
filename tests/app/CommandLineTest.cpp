/*
 * Checks the parsing of a whole line into a command word, and the joining of program arguments
 * into such a line.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

TEST (CommandLine, WordsStandAloneAndIgnoreCase)
{
    // The rows giving none show that the whole line must match: an extra word, a missing slash, a
    // leading space or a longer word is enough to refuse it.
    const std::pair<const char*, CommandWord> cases[] = {
        { "/shutdown", CommandWord::shutdown },
        { "/SHUTDOWN", CommandWord::shutdown },
        { "/ShutDown", CommandWord::shutdown },
        { "/default", CommandWord::defaults },
        { "/defaults", CommandWord::defaults },
        { "/Defaults", CommandWord::defaults },
        { "/init", CommandWord::init },
        { "/INIT", CommandWord::init },
        { "", CommandWord::none },
        { "/default extra", CommandWord::none },
        { "shutdown", CommandWord::none },
        { " /init", CommandWord::none },
        { "/initialise", CommandWord::none },
    };

    for (const auto& [line, word] : cases)
        EXPECT_EQ (parseCommandWord (line), word) << '"' << line << '"';
}

TEST (CommandLine, ArgumentsAreJoinedAsJuceJoinsThem)
{
    char program[] = "ostrel";
    char first[] = "/default";
    char second[] = "with space";
    char* argv[] = { program, first, second };

    // The count grows over one argv: the program's name is left out, and only the argument
    // containing a space gains quotes.
    EXPECT_EQ (commandLineFromArguments (1, argv), "");
    EXPECT_EQ (commandLineFromArguments (2, argv), "/default");
    EXPECT_EQ (commandLineFromArguments (3, argv), "/default \"with space\"");
}
