#pragma once

#include <functional>
#include <memory>

namespace events
{
/** A file descriptor the message loop watches: onReady runs on the message thread whenever the
    descriptor is readable or reports an error or hang-up (level-triggered: drain it, or end the watch).
    The descriptor stays the caller's; the watch ends before it is closed. Message thread only. */
class DescriptorWatch
{
public:
    DescriptorWatch (int fd, std::function<void()> onReady);
    /** No call starts once this returns, not even one the loop had already picked in its current round. */
    ~DescriptorWatch();

    DescriptorWatch (const DescriptorWatch&) = delete;
    DescriptorWatch& operator= (const DescriptorWatch&) = delete;

private:
    const int fd;
    // The loop copies a round's callbacks before it calls them, so one of them can end another watch
    // whose call is already picked: the flag keeps that call from reaching a receiver that has gone.
    std::shared_ptr<bool> alive;
};
} // namespace events
