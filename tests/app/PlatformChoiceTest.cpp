#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/PlatformChoice.h"
#include "host/sim/SimulatedPlatform.h"

namespace
{
const std::string fallbackLine = "Ostrel: the Linux hardware backend is not available in this build; using the simulated interface "
                                 "(OSTREL_PLATFORM=simulated)\n";

/** Sets OSTREL_PLATFORM (or unsets it) for its lifetime. */
class PlatformVariable
{
public:
    explicit PlatformVariable (const std::optional<std::string>& value)
    {
        if (const char* before = std::getenv ("OSTREL_PLATFORM"))
            saved = before;

        if (value)
            setenv ("OSTREL_PLATFORM", value->c_str(), 1);
        else
            unsetenv ("OSTREL_PLATFORM");
    }

    ~PlatformVariable()
    {
        if (saved)
            setenv ("OSTREL_PLATFORM", saved->c_str(), 1);
        else
            unsetenv ("OSTREL_PLATFORM");
    }

private:
    std::optional<std::string> saved;
};
} // namespace

TEST (PlatformChoice, TheEnvironmentNamesTheBackendAndAnythingButSimulatedIsLinuxWithOneLineEach)
{
    struct Case
    {
        std::optional<std::string> value;
        std::string errors;
    };

    const Case cases[] {
        { std::string ("simulated"), "" },
        { std::string ("linux"), fallbackLine },
        { std::nullopt, fallbackLine },
        { std::string ("mac"), "Ostrel: unknown OSTREL_PLATFORM \"mac\" (linux or simulated); using linux\n" + fallbackLine },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value.value_or ("(unset)"));
        const PlatformVariable variable (c.value);

        testing::internal::CaptureStderr();
        const auto created = createPlatformFromEnvironment();
        const auto errors = testing::internal::GetCapturedStderr();

        EXPECT_NE (dynamic_cast<sim::SimulatedPlatform*> (created.get()), nullptr);
        EXPECT_EQ (errors, c.errors);
    }
}
