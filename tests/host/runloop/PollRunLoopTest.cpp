/*
 * Exercises platform::RunLoop through its public calls: performed functions, timers, readable
 * descriptors, nested runs and timed runs. Most cases take the loop of a fresh thread, so the work
 * and stops of one case stay away from the loops of the others. The callbacks write into locals of
 * the body that runs the loop, which works because that body is still on the stack while they
 * fire. One case keeps the loop on a second thread and posts to it from the test thread. Timing
 * checks pair a strict lower bound with a loose upper one, since a busy machine can delay a
 * wake-up but must not bring it forward.
 */
#include <chrono>
#include <future>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/RunLoop.h"
#include "support/Dispatch.h"

namespace
{
using Clock = std::chrono::steady_clock;

/** Runs the body on a fresh thread, which has its own poll() loop. */
template <typename Body>
void onOwnThread (Body body)
{
    // The join makes the test wait for the body, so its expectations are recorded before the test
    // ends. A failed ASSERT inside the body returns from the lambda only, not from the test that
    // called this.
    std::thread thread (body);
    thread.join();
}
} // namespace

TEST (PollRunLoop, IsTheCurrentLoopOfAnOtherThreadAndNotTheMainOne)
{
    onOwnThread ([]
                 {
                     auto& loop = platform::RunLoop::current();
                     // Asking twice on one thread must give the same object, since callbacks here
                     // reach their loop again through current().
                     EXPECT_EQ (&loop, &platform::RunLoop::current());
                     EXPECT_NE (&loop, &platform::RunLoop::main());
                 });
}

TEST (PollRunLoop, RunOnceReturnsFalseWhenIdleAndTrueForAPerformedFunction)
{
    onOwnThread ([]
                 {
                     auto& loop = platform::RunLoop::current();
                     // Nothing is queued yet, so runOnce() has to report false at once; if it
                     // waited for work, this thread would hang.
                     EXPECT_FALSE (loop.runOnce());

                     int calls = 0;
                     // Two functions are queued, and each runOnce() may perform just one: calls
                     // goes from 0 to 1, then to 2, and the third pass finds nothing.
                     loop.perform ([&] { ++calls; });
                     loop.perform ([&] { ++calls; });
                     EXPECT_TRUE (loop.runOnce());
                     EXPECT_EQ (calls, 1);
                     EXPECT_TRUE (loop.runOnce());
                     EXPECT_FALSE (loop.runOnce());
                     EXPECT_EQ (calls, 2);
                 });
}

TEST (PollRunLoop, TimersFireInDeadlineOrderNoEarlierThanTheirDelay)
{
    onOwnThread ([]
                 {
                     auto& loop = platform::RunLoop::current();
                     const auto start = Clock::now();
                     std::vector<std::pair<int, double>> fired;

                     // The timers are added as 60, 20 and 40 ms, so firing order has to come from
                     // the deadlines and not from the order of adding. The 60 ms timer is the last
                     // one due, and its stop() is what lets run() return.
                     loop.addTimer (0.06, [&] { fired.push_back ({ 60, millisecondsSince (start) }); loop.stop(); });
                     loop.addTimer (0.02, [&] { fired.push_back ({ 20, millisecondsSince (start) }); });
                     // This deadline lies between the other two, so had the cancel not worked it
                     // would have fired before the stop and made three entries.
                     const auto cancelled = loop.addTimer (0.04, [&] { fired.push_back ({ 40, millisecondsSince (start) }); });
                     loop.cancelTimer (cancelled);
                     loop.run();

                     ASSERT_EQ (fired.size(), 2u);
                     EXPECT_EQ (fired[0].first, 20);
                     EXPECT_GE (fired[0].second, 20.0);
                     EXPECT_EQ (fired[1].first, 60);
                     EXPECT_GE (fired[1].second, 60.0);
                     EXPECT_LT (fired[1].second, 500.0);
                 });
}

TEST (PollRunLoop, PerformFromAnotherThreadWakesAWaitingRunAndCanStopIt)
{
    // Carries the loop's address to the test thread, which can't get it from current(), as that
    // would return its own loop.
    std::promise<platform::RunLoop*> started;
    std::atomic<int> calls { 0 };

    std::thread owner ([&]
                       {
                           auto& loop = platform::RunLoop::current();
                           // The address is handed over before run() starts, so the functions
                           // below may be posted before or during the run. Both orders have to
                           // work: work posted early must still be found once the loop runs.
                           started.set_value (&loop);
                           loop.run();
                       });

    auto* loop = started.get_future().get();
    const auto start = Clock::now();
    loop->perform ([&] { ++calls; });
    // current() is evaluated when the function runs, on the owner thread, so it names the owner's
    // loop. The stop sits in the second function so that the first has been counted by then;
    // without it, join() would block.
    loop->perform ([&] { ++calls; platform::RunLoop::current().stop(); });
    owner.join();

    EXPECT_EQ (calls, 2);
    EXPECT_LT (millisecondsSince (start), 1000.0);
}

TEST (PollRunLoop, ReadableSourceIsCalledUntilDrainedAndNotAfterRemoval)
{
    onOwnThread ([]
                 {
                     auto& loop = platform::RunLoop::current();
                     int fds[2];
                     ASSERT_EQ (pipe (fds), 0);

                     int calls = 0;
                     // Each call takes a single byte, so the number of calls equals the number of
                     // bytes read. The pipe is in blocking mode, so a call made without data would
                     // hang in read().
                     const auto source = loop.addReadableSource (fds[0], [&]
                                                                 {
                                                                     char byte;
                                                                     ASSERT_EQ (read (fds[0], &byte, 1), 1);
                                                                     ++calls;
                                                                 });
                     EXPECT_FALSE (loop.runOnce());

                     ASSERT_EQ (write (fds[1], "ab", 2), 2);
                     EXPECT_TRUE (loop.runOnce());
                     EXPECT_TRUE (loop.runOnce()); // level-triggered: the second byte is still there
                     EXPECT_FALSE (loop.runOnce());
                     EXPECT_EQ (calls, 2);

                     // The source goes before the next byte is written. That byte stays unread in
                     // the pipe, so a source still registered would make the following runOnce()
                     // return true.
                     loop.removeSource (source);
                     ASSERT_EQ (write (fds[1], "c", 1), 1);
                     EXPECT_FALSE (loop.runOnce());
                     EXPECT_EQ (calls, 2);

                     // The descriptors are closed only after the source is removed, so the loop
                     // isn't left polling a closed or reused number.
                     close (fds[0]);
                     close (fds[1]);
                 });
}

TEST (PollRunLoop, StopEndsOnlyTheInnermostRun)
{
    onOwnThread ([]
                 {
                     auto& loop = platform::RunLoop::current();
                     std::vector<std::string> steps;

                     // Runs inside the outer run() and starts a second run() on the same loop. The
                     // inner stop lets that second run() return here, and the outer one goes on
                     // until the stop at the end of this function.
                     loop.perform ([&]
                                   {
                                       // Queued before the inner run() begins, while the outer one
                                       // is busy with this function, so only the inner run can
                                       // perform it.
                                       loop.perform ([&] { steps.push_back ("inner stop"); loop.stop(); });
                                       loop.run();
                                       steps.push_back ("inner returned");
                                       loop.stop();
                                   });
                     loop.run();

                     EXPECT_EQ (steps, (std::vector<std::string> { "inner stop", "inner returned" }));
                 });
}

TEST (PollRunLoop, RunForEndsWhenStoppedOrWhenItsTimeHasPassedEvenWithASourceAlwaysReady)
{
    onOwnThread ([]
                 {
                     auto& loop = platform::RunLoop::current();

                     auto start = Clock::now();
                     loop.runFor (0.03);
                     EXPECT_GE (millisecondsSince (start), 30.0) << "idle";
                     EXPECT_LT (millisecondsSince (start), withSlack (500.0));

                     // A timer due within the time still fires, and does not end the wait.
                     bool fired = false;
                     loop.addTimer (0.01, [&] { fired = true; });
                     start = Clock::now();
                     loop.runFor (0.03);
                     EXPECT_TRUE (fired);
                     EXPECT_GE (millisecondsSince (start), 30.0) << "with a timer";

                     // The time allowed is 5 seconds but the stop comes after about 10 ms, so
                     // returning within the upper bound shows that stop() cut the wait short.
                     loop.addTimer (0.01, [&] { loop.stop(); });
                     start = Clock::now();
                     loop.runFor (5.0);
                     EXPECT_LT (millisecondsSince (start), withSlack (500.0)) << "stopped";

                     int fds[2];
                     ASSERT_EQ (pipe (fds), 0);
                     ASSERT_EQ (write (fds[1], "x", 1), 1);
                     int calls = 0;
                     // The single byte is left in the pipe, so the source is ready on each pass.
                     // The loop therefore has to check its time between callbacks, not only when
                     // it finds nothing to do.
                     const auto source = loop.addReadableSource (fds[0], [&] { ++calls; }); // never drained
                     start = Clock::now();
                     loop.runFor (0.03);
                     EXPECT_GE (millisecondsSince (start), 30.0) << "busy source";
                     EXPECT_LT (millisecondsSince (start), withSlack (500.0)) << "busy source";
                     EXPECT_GT (calls, 0);

                     loop.removeSource (source);
                     close (fds[0]);
                     close (fds[1]);
                 });
}
