#include "app/TerminationSignals.h"

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace
{
constexpr std::array<int, 3> terminationSignals { SIGTERM, SIGINT, SIGHUP };

std::atomic<int> writeFd { -1 };
std::atomic<pid_t> panelProcess { 0 };

void wakeMessageThread (int signal)
{
    // A child forked to start another program keeps this handler until its exec: a signal meant for
    // the child ends the child (its handler is already reset), never the panel.
    if (::getpid() != panelProcess.load())
    {
        ::raise (signal);
        return;
    }

    const auto savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write (writeFd.load(), &byte, 1);
    errno = savedErrno;
}
} // namespace

TerminationSignals::TerminationSignals (std::function<void()> callback)
    : onTermination (std::move (callback))
{
    int fds[2];

    if (::pipe2 (fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;

    readFd = fds[0];
    writeFd = fds[1];
    panelProcess = ::getpid();

    juce::LinuxEventLoop::registerFdCallback (readFd, [this] (int fd)
    {
        char bytes[16];

        while (::read (fd, bytes, sizeof (bytes)) > 0)
        {
        }

        onTermination();
    });

    // Installed over JUCE's own SIGINT handler, which only sets a flag the run loop looks at when
    // something else wakes it.
    struct sigaction action {};
    action.sa_handler = wakeMessageThread;
    action.sa_flags = (int) (SA_RESTART | SA_RESETHAND);
    sigemptyset (&action.sa_mask);

    for (const auto signal : terminationSignals)
        ::sigaction (signal, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    if (readFd < 0)
        return;

    for (const auto signal : terminationSignals)
        ::signal (signal, SIG_DFL);

    juce::LinuxEventLoop::unregisterFdCallback (readFd);
    ::close (writeFd.exchange (-1));
    ::close (readFd);
}
