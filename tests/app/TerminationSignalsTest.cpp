#include "app/TerminationSignals.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

TEST (TerminationSignals, ASignalIsOneCallOnTheMessageThreadAndAForkedChildsSignalEndsOnlyTheChild)
{
    int calls = 0;
    TerminationSignals signals ([&calls]
    {
        EXPECT_TRUE (juce::MessageManager::existsAndIsCurrentThread());
        ++calls;
    });

    ::raise (SIGTERM);
    EXPECT_EQ (calls, 0) << "called from the handler itself";
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    EXPECT_EQ (calls, 1);

#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer runs signal handlers itself, deferred to points of its own, and a child forked from
    // a threaded process can stall in its runtime: there the child sometimes never ends. The other
    // builds check it.
    GTEST_SKIP() << "a forked child's signals are not reliable under ThreadSanitizer";
#endif

    // SIGHUP is still ours here (SIGTERM went back to its default with its first delivery).
    const pid_t child = ::fork();
    ASSERT_GE (child, 0);

    if (child == 0)
    {
        // Bounded, so that a signal that never ends it fails the test instead of hanging it.
        for (int second = 0; second < 60; ++second)
            ::sleep (1);

        ::_exit (99);
    }

    ::kill (child, SIGHUP);
    int status = 0;
    ASSERT_EQ (::waitpid (child, &status, 0), child);
    EXPECT_TRUE (WIFSIGNALED (status) && WTERMSIG (status) == SIGHUP) << status;

    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    EXPECT_EQ (calls, 1) << "the child's signal reached the panel";
}
