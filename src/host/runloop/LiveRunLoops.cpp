#include "host/runloop/LiveRunLoops.h"

#include <mutex>
#include <unordered_set>

namespace runloop
{
namespace
{
    std::mutex& registryLock()
    {
        static std::mutex lock;
        return lock;
    }

    std::unordered_set<platform::RunLoop*>& registry()
    {
        static std::unordered_set<platform::RunLoop*> loops;
        return loops;
    }
} // namespace

void LiveRunLoops::add (platform::RunLoop& loop)
{
    const std::lock_guard<std::mutex> guard (registryLock());
    registry().insert (&loop);
}

void LiveRunLoops::remove (platform::RunLoop& loop)
{
    const std::lock_guard<std::mutex> guard (registryLock());
    registry().erase (&loop);
}

bool LiveRunLoops::perform (platform::RunLoop* loop, std::function<void()> function)
{
    // Held across perform() so that a loop cannot be destroyed half-way through being handed work.
    const std::lock_guard<std::mutex> guard (registryLock());

    if (loop == nullptr || registry().count (loop) == 0)
        return false;

    loop->perform (std::move (function));
    return true;
}
} // namespace runloop
