/*
 * Checks which platform object the OSTREL_PLATFORM variable selects and what is written to stderr
 * on the way. Each case sets or unsets the variable through a scoped guard, creates the platform
 * while the guard is alive, and then compares the object's type and the captured output.
 */
#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/PlatformChoice.h"
#include "host/linux/LinuxPlatform.h"
#include "host/sim/SimulatedPlatform.h"

namespace
{
/** Sets OSTREL_PLATFORM (or unsets it) for its lifetime. */
class PlatformVariable
{
public:
    explicit PlatformVariable (const std::optional<std::string>& value)
    {
        // Copied into a string, because the pointer from getenv may no longer be valid once setenv
        // has run.
        if (const char* before = std::getenv ("OSTREL_PLATFORM"))
            saved = before;

        if (value)
            setenv ("OSTREL_PLATFORM", value->c_str(), 1);
        else
            unsetenv ("OSTREL_PLATFORM");
    }

    ~PlatformVariable()
    {
        // An empty optional means the variable was not set before, which is different from set but
        // empty.
        if (saved)
            setenv ("OSTREL_PLATFORM", saved->c_str(), 1);
        else
            unsetenv ("OSTREL_PLATFORM");
    }

private:
    std::optional<std::string> saved;
};
} // namespace

TEST (PlatformChoice, TheEnvironmentNamesTheBackendAndAnythingButSimulatedIsLinux)
{
    struct Case
    {
        std::optional<std::string> value;
        bool simulated;
        std::string errors;
    };

    const Case cases[] {
        { std::string ("simulated"), true, "" },
        { std::string ("linux"), false, "" },
        { std::nullopt, false, "" },
        { std::string ("mac"), false, "Ostrel: unknown OSTREL_PLATFORM \"mac\" (linux or simulated); using linux\n" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value.value_or ("(unset)"));
        const PlatformVariable variable (c.value);

        testing::internal::CaptureStderr();
        const auto created = createPlatformFromEnvironment();
        const auto errors = testing::internal::GetCapturedStderr();

        EXPECT_EQ (dynamic_cast<sim::SimulatedPlatform*> (created.get()) != nullptr, c.simulated);
        // Both types are checked, since a null result would pass the first check of a Linux case.
        EXPECT_EQ (dynamic_cast<linuxhost::LinuxPlatform*> (created.get()) != nullptr, ! c.simulated);
        // The whole output is compared, so the first three cases also prove that nothing is
        // printed.
        EXPECT_EQ (errors, c.errors);
    }
}
