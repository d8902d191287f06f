#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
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

// The child runs none of this program's code before it execs (posix_spawn, not fork): in a program with
// other threads a lock held at the fork stays held in a forked child, and the umockdev-preloaded open that
// JUCE's forked child called waited on one for ever, keeping the panel's X connection, and its windows,
// after the panel was killed. A fork handler stands for any of the program's code in the child.
namespace
{
std::atomic<bool> watchingForks { false };
int forkedChildSignal = -1;

void toldInAForkedChild()
{
    if (watchingForks)
    {
        const char mark = 'f';
        [[maybe_unused]] const auto written = write (forkedChildSignal, &mark, 1);
    }
}
} // namespace

TEST (JuceChildProcess, RunsNoCodeOfTheProgramBetweenForkAndExec)
{
    int signal[2];
    ASSERT_EQ (pipe2 (signal, O_CLOEXEC | O_NONBLOCK), 0);
    forkedChildSignal = signal[1];
    static const bool registered = pthread_atfork (nullptr, nullptr, toldInAForkedChild) == 0;
    ASSERT_TRUE (registered);

    watchingForks = true;
    juce::ChildProcess child;
    const bool started = child.start ("/bin/echo started", juce::ChildProcess::wantStdOut);
    const auto output = child.readAllProcessOutput();
    watchingForks = false;

    char mark = 0;
    const auto told = read (signal[0], &mark, 1);
    close (signal[0]);
    close (signal[1]);

    EXPECT_TRUE (started);
    EXPECT_EQ (output, "started\n");
    EXPECT_EQ (told, -1) << "the child ran this program's fork handler before its exec";

    juce::ChildProcess missing;
    EXPECT_FALSE (missing.start ("/nonexistent/program")) << "a program that cannot be started is no start";
}
