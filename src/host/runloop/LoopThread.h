#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "platform/RunLoop.h"

namespace runloop
{
/** A std::thread that runs its own run loop until the object is destroyed. Work is handed to it with
    perform() and performAfter() from any thread; work still pending at destruction is dropped. */
class LoopThread
{
public:
    explicit LoopThread (std::string name);
    /** Stops the loop and joins the thread. On the message thread it keeps dispatching JUCE messages
        while it waits, so that work on the thread that waits for the message thread (a
        juce::MessageManagerLock) can finish. */
    ~LoopThread();

    LoopThread (const LoopThread&) = delete;
    LoopThread& operator= (const LoopThread&) = delete;

    void perform (std::function<void()> function);
    /** Runs the function on the thread no earlier than delayMs from now. */
    void performAfter (double delayMs, std::function<void()> function);

    bool isCurrentThread() const;

private:
    std::thread thread;
    platform::RunLoop* loop = nullptr;
    std::atomic<bool> finished { false };
};
} // namespace runloop
