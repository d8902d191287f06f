#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

// JUCE's child process as the build patches it (cmake/juce/juce_posix_SharedCode.patch): once its output
// has been read, its pipe is closed once. The panel reads the desktop's scale from child processes while
// its font scan opens files on another thread: a second close took one of those files from under it.
TEST (JuceChildProcess, ReadingItsOutputClosesThePipeOnceAndNoFileAnotherThreadOpened)
{
    struct stat null {};
    ASSERT_EQ (stat ("/dev/null", &null), 0);

    std::atomic<bool> running { true };
    std::atomic<int> opened { 0 }, takenAway { 0 };
    // Opens a file again and again: after the pipe's first close its number is the lowest free one, so
    // this thread gets it, and a second close would take it away.
    std::thread opener ([&]
    {
        while (running)
        {
            const int fd = open ("/dev/null", O_RDONLY | O_CLOEXEC);

            if (fd < 0)
                continue;

            ++opened;
            struct stat now {};

            std::this_thread::sleep_for (std::chrono::microseconds (20));

            if (fstat (fd, &now) != 0 || now.st_rdev != null.st_rdev)
                ++takenAway;  // closed under us, or by now another file of the same number
            else
                close (fd);
        }
    });

    for (int round = 0; round < 1000 && takenAway == 0; ++round)
    {
        juce::ChildProcess child;
        ASSERT_TRUE (child.start ("/bin/true", juce::ChildProcess::wantStdOut));
        child.readAllProcessOutput();
    }

    running = false;
    opener.join();
    EXPECT_GT (opened.load(), 0);
    EXPECT_EQ (takenAway.load(), 0) << "a file this thread opened was closed by a child process's end";
}
