#pragma once

#include <functional>

#include "host/platform/RunLoop.h"

namespace runloop
{
/** The run loops that still exist. Work handed to a loop through here is dropped once the loop is gone,
    so a backend may keep a plain pointer to the loop a caller scheduled it on, even when that loop
    belongs to a thread that has since ended. */
class LiveRunLoops
{
public:
    static void add (platform::RunLoop&);
    static void remove (platform::RunLoop&);

    /** Calls loop.perform (function) if the loop still exists; false when it is gone. */
    static bool perform (platform::RunLoop* loop, std::function<void()> function);
};
} // namespace runloop
