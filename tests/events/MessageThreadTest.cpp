/*
 * Tests two ways of getting work onto the JUCE message thread: DescriptorWatch, which calls back
 * while a file descriptor is readable, and MessageThreadPost, which queues work from another
 * thread or for a later time. The test bodies pump the loop themselves with dispatchFor and
 * dispatchUntil, so callbacks run inside those calls and share plain local variables with the
 * test. For both classes the tests also check that destroying the object stops calls that are
 * already pending.
 */
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <chrono>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "events/DescriptorWatch.h"
#include "events/MessageThreadPost.h"
#include "support/Dispatch.h"

namespace
{
/** Two connected sockets: the watch is on one end, the test writes to the other. */
struct SocketPair
{
    // Non-blocking is essential: drain() reads until a read fails, and on a blocking socket that
    // last read would hang the test.
    SocketPair() { EXPECT_EQ (::socketpair (AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends), 0); }
    ~SocketPair()
    {
        // -1 marks an end that was not opened or is already closed. A test that closes an end
        // itself must set it to -1, or it would be closed twice here, by which time the number may
        // belong to another descriptor.
        for (const auto end : ends)
            if (end >= 0)
                ::close (end);
    }

    void write (char byte) const { EXPECT_EQ (::write (ends[1], &byte, 1), 1); }

    /** Everything waiting at the watched end. */
    int drain() const
    {
        char buffer[64];
        int total = 0;
        // Ends on -1 when nothing is waiting and on 0 when the other end is closed, so a hang-up
        // adds nothing to the total.
        for (ssize_t got; (got = ::read (ends[0], buffer, sizeof (buffer))) > 0;)
            total += (int) got;
        return total;
    }

    int ends[2] { -1, -1 };
};

TEST (DescriptorWatch, CallsOnTheMessageThreadWhileReadableAndTellsAHangUp)
{
    SocketPair sockets;
    int calls = 0, bytes = 0;
    bool onMessageThread = true;
    // Declared after the sockets and counters, so it is destroyed before them, while its
    // descriptor is open and the captured variables are alive.
    events::DescriptorWatch watch (sockets.ends[0], [&]
                                   {
                                       ++calls;
                                       onMessageThread = onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
                                       bytes += sockets.drain();
                                   });
    dispatchFor (30);
    EXPECT_EQ (calls, 0) << "nothing to read";

    sockets.write ('a');
    sockets.write ('b');
    // Waits for bytes, not calls, since both may be read in a single callback.
    ASSERT_TRUE (dispatchUntil ([&] { return bytes == 2; }));
    EXPECT_TRUE (onMessageThread);

    ::close (sockets.ends[1]);
    sockets.ends[1] = -1;
    // A hang-up brings no bytes, so only the call count can show it. It may be told more than
    // once, hence "more than before" and not an exact number.
    const auto before = calls;
    ASSERT_TRUE (dispatchUntil ([&] { return calls > before; })) << "a hang-up is told too, so the owner can end the watch";
}

TEST (DescriptorWatch, AWatchEndedByAnotherInTheSameRoundIsNotCalled)
{
    SocketPair first, second;
    // Both pointers must exist before either watch is made, because each callback resets the other
    // one.
    std::unique_ptr<events::DescriptorWatch> firstWatch, secondWatch;
    int firstCalls = 0, secondCalls = 0;

    // Both are readable before the loop looks, so it picks both in one round; whichever runs first ends
    // the other, whose picked call must then not reach it.
    firstWatch = std::make_unique<events::DescriptorWatch> (first.ends[0], [&] { ++firstCalls; first.drain(); secondWatch.reset(); });
    secondWatch = std::make_unique<events::DescriptorWatch> (second.ends[0], [&] { ++secondCalls; second.drain(); firstWatch.reset(); });
    first.write ('x');
    second.write ('y');
    dispatchFor (50);

    // Which watch runs first is left open, so the sum is tested: 1 + 0 and 0 + 1 both pass, 2
    // means an ended watch was called.
    EXPECT_EQ (firstCalls + secondCalls, 1);
}

TEST (MessageThreadPost, WorkFromAnotherThreadRunsOnTheMessageThreadInOrderAndNotAfterThePostIsGone)
{
    std::vector<int> ran;
    auto post = std::make_unique<events::MessageThreadPost>();
    std::thread poster ([&] { for (int i = 0; i < 5; ++i) post->post ([&ran, i] { ran.push_back (i); }); });
    // Joined before the loop is pumped, so the poster thread no longer uses the post while its
    // work runs here. Each closure copies i, which is gone by then.
    poster.join();
    ASSERT_TRUE (dispatchUntil ([&] { return ran.size() == 5; }));
    EXPECT_EQ (ran, (std::vector<int> { 0, 1, 2, 3, 4 }));

    post->post ([&] { ran.push_back (99); });
    // Nothing has been dispatched since the last post, so that work is still queued at this point.
    post.reset();
    dispatchFor (50);
    EXPECT_EQ (ran.size(), 5u) << "work still queued when the post went is dropped";
}

TEST (MessageThreadPost, DelayedWorkRunsNoEarlierThanItsDelayInDeadlineOrderAndNotAfterThePostIsGone)
{
    auto post = std::make_unique<events::MessageThreadPost>();
    std::vector<std::string> ran;
    std::vector<double> lateness;
    const auto start = std::chrono::steady_clock::now();

    const auto note = [&] (std::string name, double delayMs)
    {
        // The name and delay are copied because they are parameters of the outer lambda, which has
        // returned long before the work runs. The lateness is the time since start minus the
        // delay: work due at 20 ms that runs at 23 ms notes 3, and a negative number means it ran
        // too early.
        return [&, name, delayMs]
        {
            ran.push_back (name);
            lateness.push_back (millisecondsSince (start) - delayMs);
        };
    };

    post->postAfter (200, note ("200", 200));
    post->postAfter (20, note ("20 first", 20));
    post->postAfter (20, note ("20 second", 20));
    post->postAfter (0, [&]
                     {
                         ran.push_back ("0");
                         // Here the delay counts from the moment this work runs. If that is 2 ms
                         // after start, the deadline is 32 ms, which falls after both 20 ms
                         // entries and well before 200. The elapsed time is read before postAfter
                         // is entered, so the noted deadline is not later than the real one.
                         post->postAfter (30, note ("30 from work", 30 + millisecondsSince (start)));
                     });

    ASSERT_TRUE (dispatchUntil ([&] { return ran.size() == 5; }));
    EXPECT_EQ (ran, (std::vector<std::string> { "0", "20 first", "20 second", "30 from work", "200" }));
    for (const auto late : lateness)
        EXPECT_GE (late, 0.0) << "ran before its deadline";

    post->postAfter (10, [&] { ran.push_back ("after the post went"); });
    post.reset();
    // Pumps well past the 10 ms deadline, so work that survived the post would have run.
    dispatchFor (60);
    EXPECT_EQ (ran.size(), 5u);
}
} // namespace
