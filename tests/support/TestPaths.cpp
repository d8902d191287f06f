#include "support/TestPaths.h"

// The build defines both paths for this file alone: on any other compile line they would keep clones in
// other folders from sharing the compiler cache.
std::string testSourceDirectory()
{
    return OSTREL_TEST_SOURCE_DIR;
}

std::string packagingDirectory()
{
    return OSTREL_PACKAGING_DIR;
}
