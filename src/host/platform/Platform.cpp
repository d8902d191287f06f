/*
 * Holds the process's one Platform, created on the first get() from the environment unless
 * install() has already put one there. One mutex guards the slot. The reference get() returns is
 * valid only until that platform is replaced and destroyed, so callers must be finished with it
 * before release() or install().
 */
#include "host/platform/Platform.h"

#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>

#include "host/sim/SimulatedPlatform.h"

namespace platform
{
namespace
{
    std::mutex& slotLock()
    {
        static std::mutex lock;
        return lock;
    }

    std::unique_ptr<Platform>& slot()
    {
        static std::unique_ptr<Platform> platform;
        return platform;
    }

    std::unique_ptr<Platform> createFromEnvironment()
    {
        const char* chosen = std::getenv ("OSTREL_PLATFORM");
        // An unset variable and an empty one are treated alike, and neither draws the warning
        // about an unknown name.
        const std::string name = chosen != nullptr ? chosen : "";

        if (name == "simulated")
            return std::make_unique<sim::SimulatedPlatform> (sim::SimulatedPlatformOptions::fromEnvironment());

        if (! name.empty() && name != "linux")
            std::cerr << "Ostrel: unknown OSTREL_PLATFORM \"" << name << "\" (linux or simulated); using linux" << std::endl;

        std::cerr << "Ostrel: the Linux hardware backend is not available in this build; using the simulated interface "
                     "(OSTREL_PLATFORM=simulated)"
                  << std::endl;
        return std::make_unique<sim::SimulatedPlatform> (sim::SimulatedPlatformOptions::fromEnvironment());
    }
} // namespace

Platform& Platform::get()
{
    const std::lock_guard<std::mutex> guard (slotLock());

    // Creation runs under the lock, which is not recursive: a platform's constructor must not call
    // get().
    if (slot() == nullptr)
        slot() = createFromEnvironment();

    return *slot();
}

void Platform::release()
{
    // The old platform is destroyed here, after install() has released the lock, so its destructor
    // does not run under it.
    install (nullptr);
}

std::unique_ptr<Platform> Platform::install (std::unique_ptr<Platform> replacement)
{
    const std::lock_guard<std::mutex> guard (slotLock());
    auto previous = std::move (slot());
    slot() = std::move (replacement);
    return previous;
}
} // namespace platform
