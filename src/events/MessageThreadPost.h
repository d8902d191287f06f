#pragma once

#include <functional>
#include <memory>

namespace events
{
/** Hands work from any thread to the message thread, in order, for as long as it lives: work still
    queued when it goes is dropped, so a backend that posts with it never reaches a receiver that has
    gone. Made and destroyed on the message thread, after the threads that post have ended. */
class MessageThreadPost
{
public:
    MessageThreadPost();
    ~MessageThreadPost();

    MessageThreadPost (const MessageThreadPost&) = delete;
    MessageThreadPost& operator= (const MessageThreadPost&) = delete;

    void post (std::function<void()> work);
    /** Runs work on the message thread no earlier than the delay, on JUCE's timers: in the order of the
        deadlines, and work due at the same moment in the order given. */
    void postAfter (int milliseconds, std::function<void()> work);

private:
    std::function<void()> whileAlive (std::function<void()> work) const;

    // Read and cleared on the message thread only; other threads only copy the pointer.
    std::shared_ptr<bool> alive;
};
} // namespace events
