/*
 * Passes the arguments to runApplication, whose result becomes the exit code.
 */
#include "app/ApplicationEntry.h"

int main (int argc, char* argv[])
{
    return ostrel::runApplication (argc, argv);
}
