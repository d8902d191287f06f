#include "app/InstanceServer.h"

#include "app/InstanceClient.h"
#include "app/InstanceSocket.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace
{
constexpr int peerTimeoutMs = 1000;
/** Peers heard at once; later ones wait in the listen queue until one is done. */
constexpr std::size_t maxPeers = 32;

/** Clears the socket path of what an earlier instance, or anything else, left there: a socket
    nobody listens on, a file, a symbolic link (itself, never what it points to) or an empty folder.
    A live socket stays; so does a folder with something in it. */
bool clearSocketPath (const juce::File& path)
{
    const auto name = path.getFullPathName().toRawUTF8();
    struct stat info {};

    if (::lstat (name, &info) != 0)
        return errno == ENOENT;

    if (S_ISSOCK (info.st_mode))
    {
        if (const int live = connectToInstance (path); live >= 0)
        {
            ::close (live);
            return false;
        }
    }

    if (S_ISDIR (info.st_mode))
        return ::rmdir (name) == 0;

    return ::unlink (name) == 0;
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
        // Not juce::File::deleteFile: JUCE 7 takes a socket for a folder (it tests st_mode against
        // S_IFDIR, a bit that S_IFSOCK shares) and tries rmdir, so the socket would stay behind.
        ::unlink (socketPath.getFullPathName().toRawUTF8());
    }

    if (wakeFd >= 0)
        ::close (wakeFd);
}

bool InstanceServer::start()
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const auto path = socketPath.getFullPathName();

    if ((size_t) path.getNumBytesAsUTF8() >= sizeof (address.sun_path) || ! clearSocketPath (socketPath))
        return false;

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
    // Every peer is heard at once, each within its own second: one that sends slowly, or never
    // finishes, holds up neither the others nor a later start.
    std::vector<Peer> peers;

    while (! threadShouldExit())
    {
        std::vector<pollfd> fds { { wakeFd, POLLIN, 0 }, { listenFd, (short) (peers.size() < maxPeers ? POLLIN : 0), 0 } };
        int timeout = -1;
        const auto now = juce::Time::getMillisecondCounter();

        for (const auto& peer : peers)
        {
            fds.push_back ({ peer.fd, POLLIN, 0 });
            const int left = peer.deadline > now ? (int) (peer.deadline - now) : 0;
            timeout = timeout < 0 ? left : std::min (timeout, left);
        }

        if (::poll (fds.data(), (nfds_t) fds.size(), timeout) < 0 && errno != EINTR)
            break;

        if (fds[0].revents != 0)
            break;

        const auto polledAt = juce::Time::getMillisecondCounter();

        for (auto i = peers.size(); i-- > 0;)
        {
            const bool stays = fds[i + 2].revents != 0 ? hear (peers[i]) : polledAt < peers[i].deadline;

            if (! stays)
            {
                ::close (peers[i].fd);
                peers.erase (peers.begin() + (std::ptrdiff_t) i);
            }
        }

        if ((fds[1].revents & POLLIN) == 0)
            continue;

        const int connection = ::accept4 (listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);

        if (connection < 0)
            continue;

        if (peerIsSameUser (connection))
            peers.push_back ({ connection, {}, polledAt + (juce::uint32) peerTimeoutMs });
        else
            ::close (connection);
    }

    for (const auto& peer : peers)
        ::close (peer.fd);
}

bool InstanceServer::hear (Peer& peer)
{
    char buffer[1024];

    for (;;)
    {
        const auto n = ::recv (peer.fd, buffer, sizeof (buffer), 0);

        if (n < 0)
            return errno == EAGAIN || errno == EINTR;

        if (n == 0)
            break;

        peer.message.append (buffer, (size_t) n);

        if (peer.message.getSize() > sizeof (std::uint32_t) + instanceMessage::maxLength)
            return false;
    }

    if (auto commandLine = instanceMessage::decode (peer.message))
    {
        ::send (peer.fd, &instanceMessage::acknowledgement, 1, MSG_NOSIGNAL);

        std::weak_ptr<Callback> target = callback;
        juce::MessageManager::callAsync ([target, line = *commandLine]
        {
            if (auto call = target.lock())
                (*call) (line);
        });
    }

    return false;
}
