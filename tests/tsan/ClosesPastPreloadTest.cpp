#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <dirent.h>
#include <unistd.h>

#include <gtest/gtest.h>

// The ThreadSanitizer build's close and fclose (cmake/tsan/ClosesSeenPastPreloads.cpp), under umockdev's
// preloaded library as this binary runs: a pipe that one thread read a child's output through and closed
// leaves nothing for the directory another thread opens under its number next. The sanitizer reports a
// race otherwise, and its report fails the run.
TEST (ThreadSanitizerCloses, ADirectoryUnderTheNumberOfAnotherThreadsClosedPipeRacesWithNothing)
{
#if ! defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "about the ThreadSanitizer build";
#else
    const char* preload = std::getenv ("LD_PRELOAD");
    ASSERT_NE (std::string (preload != nullptr ? preload : "").find ("umockdev"), std::string::npos)
        << "run under umockdev-wrapper";

    // The directory gets the lowest free number, the pipe's, unless another thread of this process opens
    // or closes something meanwhile: then the round is done again.
    bool sameNumber = false;

    for (int round = 0; round < 100 && ! sameNumber; ++round)
    {
        std::atomic<int> pipeNumber { -1 };

        // Nothing orders the two threads, as nothing orders the font scan and the message thread.
        std::thread scan ([&]
        {
            while (pipeNumber.load (std::memory_order_relaxed) < 0)
                std::this_thread::yield();

            auto* directory = opendir ("/");
            ASSERT_NE (directory, nullptr);
            sameNumber = dirfd (directory) == pipeNumber.load (std::memory_order_relaxed);
            closedir (directory);
        });

        // As JUCE reads a child process's output.
        int ends[2];
        ASSERT_EQ (pipe (ends), 0);
        close (ends[1]);
        auto* output = fdopen (ends[0], "r");
        ASSERT_NE (output, nullptr);
        fclose (output);

        pipeNumber.store (ends[0], std::memory_order_relaxed);
        scan.join();
    }

    EXPECT_TRUE (sameNumber) << "no directory got the pipe's number";
#endif
}
