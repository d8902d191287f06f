#pragma once

#include <cstdint>
#include <functional>

#include "platform/RunLoop.h"

namespace runloop
{
/** The run loops that still exist. Work handed to a loop through here is dropped once the loop is gone,
    so a backend may keep a reference to the loop a caller scheduled it on, even when that loop belongs
    to a thread that has since ended, and even when a later loop takes the same address. */
class LiveRunLoops
{
public:
    /** A loop as it was when referred to: never mistaken for a later loop at the same address. */
    struct Ref
    {
        platform::RunLoop* loop = nullptr;
        std::uint64_t serial = 0;

        bool refersTo (const platform::RunLoop& other) const { return loop == &other; }
        bool operator== (const Ref& other) const { return loop == other.loop && serial == other.serial; }
        explicit operator bool() const { return loop != nullptr; }
    };

    static void add (platform::RunLoop&);
    static void remove (platform::RunLoop&);

    /** A reference to a loop that exists now (the caller is on it, or was handed it by its owner). */
    static Ref refer (platform::RunLoop&);

    /** Calls loop.perform (function) if the loop still exists; false when it is gone. */
    static bool perform (const Ref& loop, std::function<void()> function);
};
} // namespace runloop
