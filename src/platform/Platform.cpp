#include "platform/Platform.h"

#include <cstdlib>
#include <iostream>
#include <mutex>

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
} // namespace

Platform& Platform::get()
{
    const std::lock_guard<std::mutex> guard (slotLock());

    if (slot() == nullptr)
    {
        // Using the system before start-up chose a backend is a fault in the program, not a state
        // to carry on from.
        std::cerr << "Ostrel: no platform backend was installed before its first use" << std::endl;
        std::abort();
    }

    return *slot();
}

void Platform::release()
{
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
