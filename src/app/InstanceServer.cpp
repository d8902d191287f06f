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
#include <iostream>
#include <vector>

namespace
{
constexpr int peerTimeoutMs = 1000;
/** Peers heard at once; later ones wait in the listen queue until one is done. */
constexpr std::size_t maxPeers = 32;
/** After a removal in the socket's folder, the socket is made again once the folder has been quiet
    this long (at most maxSettleDelayMs after the first change): made at once, a socket put back into
    a folder that is being removed (rm -r removes what it listed, then the folder) would keep the
    folder from going. Once the folder itself goes or comes, it is made again at once, before a
    later start can take the lock where the instance is no longer found. */
constexpr juce::uint32 settleDelayMs = 200;
constexpr juce::uint32 maxSettleDelayMs = 1000;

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

InstanceServer::InstanceServer (Locate where, juce::File runtime, InstanceLock heldLock, Callback onCommandLine)
    : juce::Thread ("Ostrel instance"),
      locate (std::move (where)),
      runtimeDir (std::move (runtime)),
      lock (std::move (heldLock)),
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

    // Not juce::File::deleteFile: JUCE 7 takes a socket for a folder (it tests st_mode against
    // S_IFDIR, a bit that S_IFSOCK shares) and tries rmdir, so the socket would stay behind.
    if (isListeningAt (socketPath))
        ::unlink (socketPath.getFullPathName().toRawUTF8());

    for (const int fd : { listenFd, wakeFd })
        if (fd >= 0)
            ::close (fd);
}

bool InstanceServer::start()
{
    wakeFd = ::eventfd (0, EFD_CLOEXEC | EFD_NONBLOCK);

    return settle() && wakeFd >= 0 && startThread();
}

bool InstanceServer::settle()
{
    juce::String problem;

    if (const auto wanted = locate (problem);
        wanted && (lock.isAt (instanceLockPath (*wanted)) || takeLock (*wanted, problem)) && ! isListeningAt (*wanted))
        listenAt (*wanted, problem);

    if (socketPath != juce::File())
        placeWatch.follow (socketPath.getParentDirectory(), runtimeDir);

    if (problem != reported && problem.isNotEmpty())
        std::cerr << "Ostrel: " << problem << "; a later start will not reach this panel" << std::endl;

    reported = problem;
    return problem.isEmpty();
}

bool InstanceServer::takeLock (const juce::File& socket, juce::String& problem)
{
    InstanceLock taken;

    if (! taken.acquire (instanceLockPath (socket)))
    {
        problem = instanceLockPath (socket).getFullPathName() + " is held by another process";
        return false;
    }

    // The lock left behind, if it is still there, is let go: a start no longer looks for it.
    lock = std::move (taken);
    return true;
}

bool InstanceServer::listenAt (const juce::File& socket, juce::String& problem)
{
    problem = "cannot listen at " + socket.getFullPathName();

    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const auto path = socket.getFullPathName();

    if ((size_t) path.getNumBytesAsUTF8() >= sizeof (address.sun_path) || ! clearSocketPath (socket))
        return false;

    path.copyToUTF8 (address.sun_path, sizeof (address.sun_path));
    const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);

    if (fd < 0)
        return false;

    const auto oldMask = ::umask (0177);
    const bool bound = ::bind (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0;
    ::umask (oldMask);
    struct stat info {};

    if (! bound || ::chmod (address.sun_path, 0600) != 0 || ::listen (fd, 4) != 0 || ::lstat (address.sun_path, &info) != 0)
    {
        ::close (fd);
        return false;
    }

    // The socket left behind, if it is still there, goes: nobody would answer at it.
    if (socket != socketPath && isListeningAt (socketPath))
        ::unlink (socketPath.getFullPathName().toRawUTF8());

    if (listenFd >= 0)
        ::close (listenFd);

    listenFd = fd;
    socketPath = socket;
    socketDevice = info.st_dev;
    socketInode = info.st_ino;
    problem.clear();
    return true;
}

bool InstanceServer::isListeningAt (const juce::File& socket) const
{
    struct stat info {};

    return listenFd >= 0 && socket == socketPath && ::lstat (socket.getFullPathName().toRawUTF8(), &info) == 0
        && S_ISSOCK (info.st_mode) && info.st_dev == socketDevice && info.st_ino == socketInode;
}

void InstanceServer::run()
{
    // Every peer is heard at once, each within its own second: one that sends slowly, or never
    // finishes, holds up neither the others nor a later start.
    std::vector<Peer> peers;
    std::optional<juce::uint32> firstChange, settleAt;

    while (! threadShouldExit())
    {
        const auto watched = placeWatch.descriptors();
        std::vector<pollfd> fds { { wakeFd, POLLIN, 0 }, watched[0], watched[1],
                                  { listenFd, (short) (peers.size() < maxPeers ? POLLIN : 0), 0 } };
        constexpr std::size_t firstPeer = 4;
        const auto now = juce::Time::getMillisecondCounter();
        const auto until = [now] (juce::uint32 deadline) { return deadline > now ? (int) (deadline - now) : 0; };
        int timeout = settleAt ? until (*settleAt) : -1;

        for (const auto& peer : peers)
        {
            fds.push_back ({ peer.fd, POLLIN, 0 });
            timeout = timeout < 0 ? until (peer.deadline) : std::min (timeout, until (peer.deadline));
        }

        if (::poll (fds.data(), (nfds_t) fds.size(), timeout) < 0 && errno != EINTR)
            break;

        if (fds[0].revents != 0)
            break;

        if (const auto change = placeWatch.read (&fds[1]); change != InstancePlaceWatch::Change::none)
        {
            const auto changedAt = juce::Time::getMillisecondCounter();
            firstChange = firstChange.value_or (changedAt);
            settleAt = change == InstancePlaceWatch::Change::ofPlace ? changedAt
                                                                     : std::min (changedAt + settleDelayMs, *firstChange + maxSettleDelayMs);
        }

        if (settleAt && juce::Time::getMillisecondCounter() >= *settleAt)
        {
            firstChange.reset();
            settleAt.reset();
            settle();
            continue;
        }

        const auto polledAt = juce::Time::getMillisecondCounter();

        for (auto i = peers.size(); i-- > 0;)
        {
            const bool stays = fds[i + firstPeer].revents != 0 ? hear (peers[i]) : polledAt < peers[i].deadline;

            if (! stays)
            {
                ::close (peers[i].fd);
                peers.erase (peers.begin() + (std::ptrdiff_t) i);
            }
        }

        if ((fds[3].revents & POLLIN) == 0)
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
