#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include <unistd.h>

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "support/Dispatch.h"

// JUCE's Linux message loop as the build patches it (cmake/juce/juce_linux_Messaging.patch,
// juce_MessageManager.patch, juce_ModalComponentManager.patch): with nothing to do it waits, with no time
// limit or until its time is up, so whatever another thread sends must wake it by itself.
namespace juce
{
// The loop's step as JUCE's runDispatchLoop() takes it: waits until something is there, dispatches it.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
/** Gives up on the loop after a while and wakes it, so that a loop nothing else wakes fails the test
    instead of hanging it. */
class Rescuer
{
public:
    Rescuer()
        : thread ([this]
                  {
                      std::unique_lock<std::mutex> lock (mutex);

                      if (! finished.wait_for (lock, std::chrono::milliseconds ((int) withSlack (5000)), [this] { return done; }))
                      {
                          gaveUp = true;
                          juce::MessageManager::callAsync ([] {});
                      }
                  })
    {
    }

    ~Rescuer()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            done = true;
        }

        finished.notify_one();
        thread.join();
    }

    std::atomic<bool> gaveUp { false };

private:
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread thread;
};

/** Runs the message loop as an application's does, each wait without a time limit, until the condition
    holds; whether it held before the rescuer gave up. */
bool dispatchWithoutTimeLimitUntil (const std::function<bool()>& condition)
{
    const Rescuer rescuer;

    while (! rescuer.gaveUp)
    {
        if (condition())
            return ! rescuer.gaveUp;

        juce::dispatchNextMessageOnSystemQueue (false);
    }

    return false;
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

TEST (JuceMessageLoop, ATimedRunAndAModalLoopWaitForEventsAndEndWithTheirs)
{
    {
        SCOPED_TRACE ("a timed run sees a message another thread posts, and runs out its time");
        std::atomic<bool> arrived { false };
        const auto start = std::chrono::steady_clock::now();
        std::thread poster ([&] { juce::MessageManager::callAsync ([&] { arrived = true; }); });
        dispatchFor (300);
        poster.join();
        EXPECT_TRUE (arrived);
        // JUCE ends a timed run by the wall clock in whole milliseconds: up to 1 ms before 300 ms are out.
        EXPECT_GE (millisecondsSince (start), 299.0);
    }

    {
        // The modal state ends in a callback the message loop brings: the loop must look after it.
        SCOPED_TRACE ("a modal loop ends with the modal state a timer ends");
        juce::DocumentWindow window ("modal", juce::Colours::grey, juce::DocumentWindow::allButtons);
        window.setUsingNativeTitleBar (true);
        window.setSize (200, 100);
        window.setVisible (true);
        juce::Timer::callAfterDelay (50, [&window] { window.exitModalState (7); });

        const Rescuer rescuer;
        EXPECT_EQ (window.runModalLoop(), 7);
        EXPECT_FALSE (rescuer.gaveUp) << "the modal loop ended only when the test woke it";
    }
}
