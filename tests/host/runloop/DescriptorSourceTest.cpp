/*
 * Exercises a descriptor source whose run loop lives on another thread, and the references that
 * tell whether a loop is still the one they were made for. LoopOwner supplies the loop and its
 * thread, and SocketPair supplies a descriptor whose closing can be observed from the far end. The
 * tests send bytes, count callbacks and close the source while the loop runs, after it has ended,
 * or before it could add the source. The last test puts two loops at one address in turn.
 */
#include <atomic>
#include <cerrno>
#include <chrono>
#include <new>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "host/runloop/DescriptorSource.h"
#include "host/runloop/LiveRunLoops.h"
#include "host/runloop/PollRunLoop.h"
#include "support/Dispatch.h"

namespace
{
using Clock = std::chrono::steady_clock;

/** A thread that runs its own loop until end(); its loop dies with it. */
class LoopOwner
{
public:
    LoopOwner()
        : thread ([this]
                  {
                      auto& own = platform::RunLoop::current();
                      loop = &own;
                      threadId = std::this_thread::get_id();
                      // Set last: threadId is a plain field, and the constructor may return as
                      // soon as it sees ready, so both loop and threadId must be written by then.
                      ready = true;
                      own.run();
                  })
    {
        while (! ready)
            std::this_thread::yield();
    }

    ~LoopOwner() { end(); }

    // Queues the stop so that it runs on the loop's own thread, then waits for run() to return. A
    // second call finds the thread no longer joinable and does nothing, so a test may call end()
    // itself before the destructor does.
    void end()
    {
        if (! thread.joinable())
            return;

        loop.load()->perform ([this] { loop.load()->stop(); });
        thread.join();
    }

    std::atomic<platform::RunLoop*> loop { nullptr };
    std::thread::id threadId;

private:
    std::atomic<bool> ready { false };
    // Declared last so that loop, threadId and ready are initialised before the thread starts
    // writing to them.
    std::thread thread;
};

/** Two connected sockets: the source owns one end, the test keeps the other. */
struct SocketPair
{
    SocketPair() { EXPECT_EQ (socketpair (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0); }
    // Closes only the test's end; the other belongs to the source, and its number may already have
    // been reused for something else.
    ~SocketPair() { ::close (ends[1]); }

    int sourceEnd() const { return ends[0]; }
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that would
    // end the process.
    void send() const { EXPECT_EQ (::send (ends[1], "x", 1, MSG_NOSIGNAL), 1); }
    /** After a close the loop may already have closed the source's end, and the byte has nowhere to go. */
    void sendUnlessClosed() const { [[maybe_unused]] const auto sent = ::send (ends[1], "x", 1, MSG_NOSIGNAL); }

    /** Whether the source's end has been closed, as the test's end sees it. */
    bool peerClosed (int waitMilliseconds) const
    {
        pollfd watched { ends[1], POLLIN, 0 };
        const auto end = Clock::now() + std::chrono::milliseconds (waitMilliseconds);

        // The body runs before the time is checked, so a wait of 0 still makes one poll of up to 5
        // ms. An ordinary byte from the peer ends the wait at once with false.
        do
        {
            if (poll (&watched, 1, 5) == 1)
            {
                // End of file, or a reset when the closed end still held bytes it had not read.
                char byte;
                const auto got = recv (ends[1], &byte, 1, MSG_DONTWAIT);
                return got == 0 || (got < 0 && errno == ECONNRESET);
            }
        } while (Clock::now() < end);

        return false;
    }

    int ends[2] { -1, -1 };
};

void drain (int fd)
{
    // Reads until nothing is left, because remaining bytes would keep the descriptor readable and
    // lead to another callback.
    char bytes[16];
    while (recv (fd, bytes, sizeof (bytes), MSG_DONTWAIT) > 0) {}
}

template <typename Condition>
bool waitFor (Condition condition, int timeoutMilliseconds)
{
    const auto end = Clock::now() + std::chrono::milliseconds (timeoutMilliseconds);
    while (! condition() && Clock::now() < end)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    // Evaluated once more, so a change during the last sleep still counts.
    return condition();
}
} // namespace

TEST (DescriptorSource, TheLoopCallsItOnItsThreadUntilCloseThenRemovesAndClosesIt)
{
    LoopOwner owner;
    SocketPair sockets;
    std::atomic<int> calls { 0 };
    std::atomic<bool> onLoopThread { true };
    const int fd = sockets.sourceEnd();

    runloop::DescriptorSource source (*owner.loop, fd, [&]
                                      {
                                          drain (fd);
                                          onLoopThread = onLoopThread && std::this_thread::get_id() == owner.threadId;
                                          // Incremented after onLoopThread is written, so a test
                                          // that sees calls reach 1 also sees the result of the
                                          // thread check.
                                          ++calls;
                                      });
    EXPECT_TRUE (source.isOn (*owner.loop));

    sockets.send();
    ASSERT_TRUE (waitFor ([&] { return calls == 1; }, (int) withSlack (1000)));
    EXPECT_TRUE (onLoopThread);

    source.close();
    sockets.sendUnlessClosed();
    EXPECT_TRUE (sockets.peerClosed ((int) withSlack (1000)));
    EXPECT_EQ (calls, 1) << "no callback after close";
}

TEST (DescriptorSource, WhenItsLoopHasEndedTheOwnerClosesItDirectly)
{
    LoopOwner owner;
    SocketPair sockets;
    std::atomic<int> calls { 0 };
    runloop::DescriptorSource source (*owner.loop, sockets.sourceEnd(), [&] { ++calls; });

    owner.end();
    EXPECT_FALSE (sockets.peerClosed (0)) << "the descriptor outlives its loop until it is closed";

    source.close();
    EXPECT_TRUE (sockets.peerClosed (0));
    // Closing twice must be harmless, as the descriptor number is no longer the source's to close.
    source.close();
    EXPECT_EQ (calls, 0);
}

TEST (DescriptorSource, ClosedBeforeTheLoopAddedItIsNeverPolled)
{
    LoopOwner owner;
    SocketPair sockets;
    std::atomic<int> calls { 0 };

    // Holds the loop busy so that the source is still waiting to be added when it is closed.
    std::atomic<bool> release { false };
    // The 5000 ms limit frees the loop thread even if release is never set.
    owner.loop.load()->perform ([&] { waitFor ([&] { return release.load(); }, 5000); });

    {
        runloop::DescriptorSource source (*owner.loop, sockets.sourceEnd(), [&] { ++calls; });
        // Makes the descriptor readable, so polling it would raise calls. Nobody reads the byte,
        // which is why peerClosed() must accept a reset as well as end of file.
        sockets.send();
    }

    release = true;
    EXPECT_TRUE (sockets.peerClosed ((int) withSlack (1000)));
    EXPECT_EQ (calls, 0);
}

TEST (LiveRunLoops, AReferenceIsNotMistakenForALaterLoopAtTheSameAddress)
{
    // Fixed storage guarantees that both loops get the same address, which a heap allocation would
    // not. Placement new then requires the explicit destructor calls below.
    alignas (runloop::PollRunLoop) unsigned char storage[sizeof (runloop::PollRunLoop)];

    auto* first = new (storage) runloop::PollRunLoop();
    const auto earlier = runloop::LiveRunLoops::refer (*first);
    EXPECT_TRUE (runloop::LiveRunLoops::perform (earlier, [] {}));
    first->~PollRunLoop();

    auto* second = new (storage) runloop::PollRunLoop();
    bool ran = false;
    EXPECT_FALSE (runloop::LiveRunLoops::perform (earlier, [&] { ran = true; }));
    EXPECT_TRUE (runloop::LiveRunLoops::perform (runloop::LiveRunLoops::refer (*second), [] {}));
    // Runs everything queued on the second loop, so a function wrongly passed to it through the
    // earlier reference would set ran before the check.
    while (second->runOnce()) {}
    EXPECT_FALSE (ran);
    second->~PollRunLoop();
}
