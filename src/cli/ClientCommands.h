#pragma once

#include "cli/Arguments.h"

/** The program's exit codes. */
namespace exitCode
{
inline constexpr int done = 0;
inline constexpr int refused = 1;
inline constexpr int badUsage = 2;
inline constexpr int noPanel = 3;
} // namespace exitCode

/** Runs a status, watch or control invocation against the running panel: what it prints goes to
    standard output, a refusal's reason to standard error. Returns the exit code. */
int runClient (const Invocation&);
