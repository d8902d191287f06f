#include "host/runloop/LiveRunLoops.h"

#include <mutex>
#include <unordered_map>

namespace runloop
{
namespace
{
    std::mutex& registryLock()
    {
        static std::mutex lock;
        return lock;
    }

    /** Each loop with the serial it was added under; serials are never reused. */
    std::unordered_map<platform::RunLoop*, std::uint64_t>& registry()
    {
        static std::unordered_map<platform::RunLoop*, std::uint64_t> loops;
        return loops;
    }

    std::uint64_t lastSerial = 0;
} // namespace

void LiveRunLoops::add (platform::RunLoop& loop)
{
    const std::lock_guard<std::mutex> guard (registryLock());
    registry()[&loop] = ++lastSerial;
}

void LiveRunLoops::remove (platform::RunLoop& loop)
{
    const std::lock_guard<std::mutex> guard (registryLock());
    registry().erase (&loop);
}

LiveRunLoops::Ref LiveRunLoops::refer (platform::RunLoop& loop)
{
    const std::lock_guard<std::mutex> guard (registryLock());
    const auto found = registry().find (&loop);
    return { &loop, found != registry().end() ? found->second : 0 };
}

bool LiveRunLoops::perform (const Ref& loop, std::function<void()> function)
{
    // Held across perform() so that a loop cannot be destroyed half-way through being handed work.
    const std::lock_guard<std::mutex> guard (registryLock());
    const auto found = registry().find (loop.loop);

    if (found == registry().end() || found->second != loop.serial)
        return false;

    loop.loop->perform (std::move (function));
    return true;
}
} // namespace runloop
