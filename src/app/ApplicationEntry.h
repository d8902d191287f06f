#pragma once

namespace ostrel
{
/** The program: hands the command line to an instance that already runs, or runs the application. */
int runApplication (int argc, char* argv[]);
} // namespace ostrel
