/*
 * Swaps a simulated backend in as the current platform, checks that get() returns it, then puts
 * the previous one back and receives the simulated one.
 */
#include <gtest/gtest.h>

#include "platform/Platform.h"
#include "host/sim/SimulatedPlatform.h"

TEST (PlatformInstall, InstallReplacesTheBackendAndGivesBackThePreviousOne)
{
    auto mine = std::make_unique<sim::SimulatedPlatform>();
    auto* expected = mine.get();
    auto previous = platform::Platform::install (std::move (mine));

    EXPECT_EQ (&platform::Platform::get(), expected);

    auto back = platform::Platform::install (std::move (previous));
    EXPECT_EQ (back.get(), expected);
}
