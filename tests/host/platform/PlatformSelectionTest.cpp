/*
 * Checks how the shared platform object is replaced and how get() picks one when none is
 * installed. Each test swaps the current object out through install(), which hands the previous
 * owner back, and reinstalls it at the end because later tests in the process use the same one.
 * The selection tests also set OSTREL_PLATFORM before their first get() and restore it afterwards.
 */
#include <cstdlib>

#include <gtest/gtest.h>

#include "host/platform/Platform.h"
#include "host/sim/SimulatedPlatform.h"

TEST (PlatformSelection, InstallReplacesTheBackendAndGivesBackThePreviousOne)
{
    auto mine = std::make_unique<sim::SimulatedPlatform>();
    // Taken before the move, which leaves mine empty; the address is all the test can compare with
    // later.
    auto* expected = mine.get();
    auto previous = platform::Platform::install (std::move (mine));

    EXPECT_EQ (&platform::Platform::get(), expected);

    auto back = platform::Platform::install (std::move (previous));
    EXPECT_EQ (back.get(), expected);
}

TEST (PlatformSelection, SimulatedIsChosenFromTheEnvironmentWhenNoneIsInstalled)
{
    auto previous = platform::Platform::install (nullptr);
    const char* before = std::getenv ("OSTREL_PLATFORM");
    // Copied because a later setenv may invalidate the text getenv returned; before is then only
    // tested for null.
    const std::string saved = before != nullptr ? before : "";
    setenv ("OSTREL_PLATFORM", "simulated", 1);

    // Capturing starts before get(), since the choice and any message about it happen in that
    // first call.
    testing::internal::CaptureStderr();
    auto& chosen = platform::Platform::get();
    const auto errors = testing::internal::GetCapturedStderr();

    EXPECT_NE (dynamic_cast<sim::SimulatedPlatform*> (&chosen), nullptr);
    EXPECT_EQ (&platform::Platform::get(), &chosen) << "created once";
    EXPECT_EQ (errors, "");

    if (before != nullptr)
        setenv ("OSTREL_PLATFORM", saved.c_str(), 1);
    else
        unsetenv ("OSTREL_PLATFORM");

    platform::Platform::install (std::move (previous));
}

TEST (PlatformSelection, LinuxFallsBackToTheSimulatorWithOneLineOnStandardError)
{
    auto previous = platform::Platform::install (nullptr);
    const char* before = std::getenv ("OSTREL_PLATFORM");
    const std::string saved = before != nullptr ? before : "";
    setenv ("OSTREL_PLATFORM", "linux", 1);

    testing::internal::CaptureStderr();
    auto& chosen = platform::Platform::get();
    const auto errors = testing::internal::GetCapturedStderr();

    EXPECT_NE (dynamic_cast<sim::SimulatedPlatform*> (&chosen), nullptr);
    EXPECT_EQ (errors, "Ostrel: the Linux hardware backend is not available in this build; using the simulated interface "
                       "(OSTREL_PLATFORM=simulated)\n");

    if (before != nullptr)
        setenv ("OSTREL_PLATFORM", saved.c_str(), 1);
    else
        unsetenv ("OSTREL_PLATFORM");

    platform::Platform::install (std::move (previous));
}
