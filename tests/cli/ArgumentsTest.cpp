/*
 * Checks how parseArguments turns a list of arguments into an Invocation, whose kind decides which
 * other fields the tests read. A start carries a word, bad usage a problem text, and control a
 * list of requests in the order given. Tables of cases run through one loop, so the messages print
 * the arguments to tell which case failed.
 */
#include "cli/Arguments.h"

#include <gtest/gtest.h>

namespace
{
using Kind = Invocation::Kind;
using What = ControlRequest::What;
} // namespace

TEST (Arguments, StartWordsStandAloneInAnyCase)
{
    const std::pair<std::vector<std::string>, StartWord> cases[] = {
        { {}, StartWord::none },
        { { "/shutdown" }, StartWord::shutdown },
        { { "/ShutDown" }, StartWord::shutdown },
        { { "/default" }, StartWord::defaults },
        { { "/DEFAULTS" }, StartWord::defaults },
        { { "/init" }, StartWord::init },
    };

    for (const auto& [arguments, word] : cases)
    {
        const auto invocation = parseArguments (arguments);
        // The first case has no arguments, so arguments[0] may be read only after the check for
        // empty.
        EXPECT_EQ (invocation.kind, Kind::start) << (arguments.empty() ? "" : arguments[0]);
        EXPECT_EQ (invocation.word, word) << (arguments.empty() ? "" : arguments[0]);
    }
}

TEST (Arguments, WhatItDoesNotKnowIsBadUsageNeverAStart)
{
    // Start words ignore case but values do not: "MIC" is refused. So are "nan" and "inf", which
    // common number parsers accept, and 4800000000, which is above 4294967295, the largest
    // unsigned 32-bit number. A repeated --input fails too, as does --json without --status.
    const std::vector<std::vector<std::string>> cases = {
        { "/default", "extra" }, { "shutdown" }, { " /init" }, { "/initialise" }, { "--bogus" }, { "-x" }, { "" },
        { "--input" }, { "--input", "microphone" }, { "--input", "MIC" }, { "--phantom", "yes" }, { "--mute", "1" },
        { "--volume", "loud" }, { "--volume", "-12,x" }, { "--volume", "-12,-6,-3" }, { "--volume", "nan" }, { "--volume", "inf" },
        { "--volume", " -12" }, { "--rate", "48k" }, { "--rate", "-48000" }, { "--rate", "4800000000" }, { "--loopback", "none" },
        { "--input", "mic", "--input", "line" }, { "--status", "--input", "mic" }, { "--json" }, { "--watch", "--json" },
        { "--background", "/init" }, { "--status=yes" }, { "--help", "--version" },
    };

    for (const auto& arguments : cases)
    {
        const auto invocation = parseArguments (arguments);
        // Each argument is quoted, so that the leading space of " /init" shows in a failure.
        std::string shown;
        for (const auto& argument : arguments)
            shown += "'" + argument + "' ";
        EXPECT_EQ (invocation.kind, Kind::badUsage) << shown;
        EXPECT_FALSE (invocation.problem.empty()) << shown;
    }
}

TEST (Arguments, VerbsKeepTheirOrderAndTakeTheirValuesEitherWay)
{
    // Ten arguments make six requests: --phantom=on and --rate=96000 are complete in themselves,
    // the other four take the argument after them.
    const auto invocation = parseArguments ({ "--input", "mic-hi-z", "--phantom=on", "--volume", "-12", "--mute", "toggle",
                                              "--rate=96000", "--loopback", "hardware" });
    ASSERT_EQ (invocation.kind, Kind::control) << invocation.problem;
    // Must stop the test on a mismatch, because the indexing below would run past a shorter list.
    ASSERT_EQ (invocation.requests.size(), 6u);

    EXPECT_EQ (invocation.requests[0].what, What::input);
    EXPECT_EQ (invocation.requests[0].name, "mic-hi-z");
    EXPECT_EQ (invocation.requests[1].what, What::phantom);
    EXPECT_TRUE (invocation.requests[1].on);
    EXPECT_EQ (invocation.requests[2].what, What::volume);
    // A single level fills both sides, and the dash of "-12" does not make it an option.
    EXPECT_EQ (invocation.requests[2].decibels, (std::vector<double> { -12.0, -12.0 }));
    EXPECT_EQ (invocation.requests[3].what, What::mute);
    EXPECT_TRUE (invocation.requests[3].toggle);
    EXPECT_EQ (invocation.requests[4].hertz, 96000u);
    EXPECT_EQ (invocation.requests[5].name, "hardware");

    // Two levels are left and right; a value out of range is the panel's to refuse, not the parser's.
    const auto pair = parseArguments ({ "--volume=-3,-60" });
    ASSERT_EQ (pair.kind, Kind::control);
    EXPECT_EQ (pair.requests[0].decibels, (std::vector<double> { -3.0, -60.0 }));
}

TEST (Arguments, TheClientsOwnWords)
{
    const std::pair<std::vector<std::string>, Kind> cases[] = {
        { { "--help" }, Kind::help },       { { "-h" }, Kind::help },           { { "--version" }, Kind::version },
        { { "--status" }, Kind::status },   { { "--watch" }, Kind::watch },     { { "--background" }, Kind::background },
    };
    for (const auto& [arguments, kind] : cases)
        EXPECT_EQ (parseArguments (arguments).kind, kind) << arguments[0];

    // --json ahead of --status sets only the flag and leaves the kind to --status.
    const auto json = parseArguments ({ "--json", "--status" });
    EXPECT_EQ (json.kind, Kind::status);
    EXPECT_TRUE (json.json);
}
