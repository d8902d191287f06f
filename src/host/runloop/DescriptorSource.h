#pragma once

#include <functional>
#include <memory>

#include "platform/RunLoop.h"
#include "host/runloop/LiveRunLoops.h"

namespace runloop
{
/** A file descriptor that one run loop polls, owned from here until it is closed. The loop that polls
    it adds it, and removes and closes it, on its own thread; when that loop has ended, the descriptor
    is closed directly. Created and closed from any thread. */
class DescriptorSource
{
public:
    /** Takes fd; the loop calls onReadable whenever it is readable (level-triggered: drain it), until
        close() is called. */
    DescriptorSource (platform::RunLoop& loop, int fd, std::function<void()> onReadable);
    /** Closes it. */
    ~DescriptorSource();

    DescriptorSource (const DescriptorSource&) = delete;
    DescriptorSource& operator= (const DescriptorSource&) = delete;

    /** No callback starts once this returns; the descriptor is closed by the loop after it has
        removed it, or here when the loop has ended. Closing again does nothing. */
    void close();

    bool isOn (const platform::RunLoop& other) const { return loop.refersTo (other); }

private:
    struct Shared;

    LiveRunLoops::Ref loop;
    std::shared_ptr<Shared> shared;
};
} // namespace runloop
