#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include <unistd.h>

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "support/Dispatch.h"

// JUCE's Linux message loop as the build patches it (cmake/juce/juce_linux_Messaging.patch): with nothing
// to do it waits with no time limit, so whatever another thread sends must wake it by itself.
namespace juce
{
// The loop's step as JUCE's runDispatchLoop() takes it: waits until something is there, dispatches it.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
/** Runs the message loop as an application's does, each wait without a time limit, until the condition
    holds; whether it held before a helper thread gave up and woke the loop (so that a loop nothing wakes
    fails the test instead of hanging it). */
bool dispatchWithoutTimeLimitUntil (const std::function<bool()>& condition)
{
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::atomic<bool> gaveUp { false };

    std::thread rescuer ([&]
    {
        std::unique_lock<std::mutex> lock (mutex);

        if (! finished.wait_for (lock, std::chrono::milliseconds ((int) withSlack (5000)), [&] { return done; }))
        {
            gaveUp = true;
            juce::MessageManager::callAsync ([] {});
        }
    });

    bool held = false;

    for (;;)
    {
        if (condition())
        {
            held = ! gaveUp;
            break;
        }

        if (gaveUp)
            break;

        juce::dispatchNextMessageOnSystemQueue (false);
    }

    {
        const std::lock_guard<std::mutex> lock (mutex);
        done = true;
    }

    finished.notify_one();
    rescuer.join();
    return held;
}
} // namespace

TEST (JuceMessageLoop, AWaitWithoutTimeLimitEndsForWhatOtherThreadsSend)
{
    dispatchFor (10);

    {
        SCOPED_TRACE ("a message posted from another thread");
        std::atomic<bool> arrived { false };
        std::thread poster ([&] { juce::MessageManager::callAsync ([&] { arrived = true; }); });
        EXPECT_TRUE (dispatchWithoutTimeLimitUntil ([&] { return arrived.load(); }));
        poster.join();
    }

    {
        SCOPED_TRACE ("a timer, whose thread posts its call");
        auto called = std::make_shared<bool> (false);
        juce::Timer::callAfterDelay (50, [called] { *called = true; });
        EXPECT_TRUE (dispatchWithoutTimeLimitUntil ([&] { return *called; }));
    }

    {
        // The loop waited on the descriptors with JUCE's lock held, so the other thread waited for the
        // wait to end, and the new descriptor was not among those waited on.
        SCOPED_TRACE ("a descriptor registered from another thread while the loop waits");
        int fds[2];
        ASSERT_EQ (::pipe (fds), 0);
        std::atomic<bool> readable { false };
        std::thread registrar ([&]
        {
            // Gives the loop time to start waiting; sooner, the case passes without showing anything.
            std::this_thread::sleep_for (std::chrono::milliseconds (100));
            juce::LinuxEventLoop::registerFdCallback (fds[0], [&] (int fd)
            {
                char byte;
                [[maybe_unused]] auto numBytes = ::read (fd, &byte, 1);
                readable = true;
            });
            [[maybe_unused]] auto numBytes = ::write (fds[1], "x", 1);
        });
        EXPECT_TRUE (dispatchWithoutTimeLimitUntil ([&] { return readable.load(); }));
        registrar.join();
        juce::LinuxEventLoop::unregisterFdCallback (fds[0]);
        ::close (fds[0]);
        ::close (fds[1]);
    }
}
