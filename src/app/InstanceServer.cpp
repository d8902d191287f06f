#include "app/InstanceServer.h"

#include "app/InstanceClient.h"
#include "app/InstanceSocket.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
constexpr int peerTimeoutMs = 1000;

bool pathIsSocketOrMissing (const juce::File& path)
{
    struct stat info {};

    if (::lstat (path.getFullPathName().toRawUTF8(), &info) != 0)
        return errno == ENOENT;

    return S_ISSOCK (info.st_mode);
}

bool peerIsSameUser (int connection)
{
    ucred credentials {};
    socklen_t length = sizeof (credentials);

    return ::getsockopt (connection, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0
        && credentials.uid == ::geteuid();
}
} // namespace

InstanceServer::InstanceServer (juce::File path, Callback onCommandLine)
    : juce::Thread ("Ostrel instance"),
      socketPath (std::move (path)),
      callback (std::make_shared<Callback> (std::move (onCommandLine)))
{
}

InstanceServer::~InstanceServer()
{
    signalThreadShouldExit();

    if (wakeFd >= 0)
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write (wakeFd, &one, sizeof (one));
    }

    stopThread (2000);

    if (listenFd >= 0)
    {
        ::close (listenFd);
        socketPath.deleteFile();
    }

    if (wakeFd >= 0)
        ::close (wakeFd);
}

bool InstanceServer::start()
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const auto path = socketPath.getFullPathName();

    if ((size_t) path.getNumBytesAsUTF8() >= sizeof (address.sun_path) || ! pathIsSocketOrMissing (socketPath))
        return false;

    // A socket left behind by an instance that crashed is replaced; a live one is not.
    if (socketPath.exists())
    {
        if (const int live = connectToInstance (socketPath); live >= 0)
        {
            ::close (live);
            return false;
        }

        socketPath.deleteFile();
    }

    path.copyToUTF8 (address.sun_path, sizeof (address.sun_path));
    listenFd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);

    if (listenFd < 0)
        return false;

    const auto oldMask = ::umask (0177);
    const bool bound = ::bind (listenFd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0;
    ::umask (oldMask);

    if (! bound || ::chmod (address.sun_path, 0600) != 0 || ::listen (listenFd, 4) != 0)
    {
        ::close (listenFd);
        listenFd = -1;
        return false;
    }

    wakeFd = ::eventfd (0, EFD_CLOEXEC | EFD_NONBLOCK);
    return wakeFd >= 0 && startThread();
}

void InstanceServer::run()
{
    while (! threadShouldExit())
    {
        pollfd fds[] = { { listenFd, POLLIN, 0 }, { wakeFd, POLLIN, 0 } };

        if (::poll (fds, 2, -1) < 0 && errno != EINTR)
            return;

        if (fds[1].revents != 0)
            return;

        if ((fds[0].revents & POLLIN) == 0)
            continue;

        const int connection = ::accept4 (listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);

        if (connection < 0)
            continue;

        if (peerIsSameUser (connection))
            serve (connection);

        ::close (connection);
    }
}

void InstanceServer::serve (int connection)
{
    juce::MemoryBlock message;
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) peerTimeoutMs;
    char buffer[1024];

    for (;;)
    {
        const auto now = juce::Time::getMillisecondCounter();

        if (now >= deadline || threadShouldExit())
            return;

        pollfd fds[] = { { connection, POLLIN, 0 }, { wakeFd, POLLIN, 0 } };

        if (::poll (fds, 2, (int) (deadline - now)) <= 0 || fds[1].revents != 0)
            return;

        const auto n = ::recv (connection, buffer, sizeof (buffer), 0);

        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;

        if (n <= 0)
            break;

        message.append (buffer, (size_t) n);

        if (message.getSize() > sizeof (std::uint32_t) + instanceMessage::maxLength)
            return;
    }

    if (auto commandLine = instanceMessage::decode (message))
    {
        std::weak_ptr<Callback> target = callback;
        juce::MessageManager::callAsync ([target, line = *commandLine]
        {
            if (auto call = target.lock())
                (*call) (line);
        });
    }
}
