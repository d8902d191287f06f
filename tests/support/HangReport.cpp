/*
 * Watches the running test from a second thread, which sleeps until the deadline set at the test's
 * start and ends the process with status 1 if it passes. The deadline, the test's name and the
 * ending flag are shared under one lock.
 */
#include "support/HangReport.h"

#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// The watcher is the last member declared, so its thread starts only once the lock and the other
// members exist.
HangReport::HangReport (std::chrono::seconds afterSeconds)
    : after (afterSeconds), watcher ([this] { watch(); })
{
}

HangReport::~HangReport()
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        ending = true;
    }

    // The lock is released by now; joining while holding it would keep the watcher from ever
    // waking.
    changed.notify_all();
    watcher.join();
}

void HangReport::OnTestStart (const testing::TestInfo& test)
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        deadline = std::chrono::steady_clock::now() + after;
        running = std::string (test.test_suite_name()) + "." + test.name();
    }

    changed.notify_all();
}

void HangReport::OnTestEnd (const testing::TestInfo&)
{
    // Needs no notification: the watcher wakes at the old deadline, finds it gone or moved, and
    // waits again.
    const std::lock_guard<std::mutex> guard (lock);
    deadline.reset();
}

void HangReport::watch()
{
    std::unique_lock<std::mutex> guard (lock);

    while (! ending)
    {
        if (! deadline)
        {
            changed.wait (guard);
            continue;
        }

        // Woken early, or the test ended or another began meanwhile: look again.
        changed.wait_until (guard, *deadline);

        if (! deadline || std::chrono::steady_clock::now() < *deadline)
            continue;

        std::fprintf (stderr, "\n%s has run for %lld s and is ended; the stacks of its threads:\n", running.c_str(),
                      (long long) after.count());
        std::fflush (stderr);

        // gdb prints to this process's standard output, which the test's log holds.
        const auto pid = std::to_string (getpid());
        const char* arguments[] = { "gdb", "-p", pid.c_str(), "-batch", "-nx", "-ex", "thread apply all bt", nullptr };
        pid_t gdb = 0;

        if (posix_spawnp (&gdb, "gdb", nullptr, nullptr, const_cast<char**> (arguments), environ) == 0)
            waitpid (gdb, nullptr, 0);
        else
            std::fprintf (stderr, "(gdb cannot be started)\n");

        std::fflush (stdout);
        // Runs no destructors or exit handlers, which might wait for the hung test, and may leave
        // buffers unwritten, hence the flush before it.
        std::_Exit (1);
    }
}
