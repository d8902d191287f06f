#pragma once

#include <cstdint>
#include <functional>

namespace platform
{
/** A thread's event loop, as the device and host logic wait on it.

    Every thread that asks for one has exactly one: the message thread's maps onto JUCE's loop,
    any other thread gets a small poll()-based loop of its own on first use.
    Everything but perform() must be called on the loop's own thread. */
class RunLoop
{
public:
    using TimerId = std::uint64_t;
    using SourceId = std::uint64_t;

    virtual ~RunLoop() = default;

    /** The loop of the calling thread. */
    static RunLoop& current();
    /** The loop of the message thread. */
    static RunLoop& main();

    /** Handles sources until stop() is called (from a source, or through perform()). */
    virtual void run() = 0;
    /** As run(), but returns once the time has passed too: a bounded wait that costs no timer. */
    virtual void runFor (double seconds) = 0;
    /** Handles at most one ready source without waiting; true when one was handled. */
    virtual bool runOnce() = 0;
    /** Makes the innermost run() return after the source that is being handled. */
    virtual void stop() = 0;

    /** A one-shot timer; the callback runs on this loop no earlier than the delay. */
    virtual TimerId addTimer (double delaySeconds, std::function<void()> callback) = 0;
    virtual void cancelTimer (TimerId) = 0;

    /** Calls the callback on this loop whenever fd is readable (level-triggered: drain it). */
    virtual SourceId addReadableSource (int fd, std::function<void()> callback) = 0;
    virtual void removeSource (SourceId) = 0;

    /** Thread-safe: runs the function on this loop soon, waking it if it waits. Counts as a handled source. */
    virtual void perform (std::function<void()> function) = 0;
};
} // namespace platform
