/*
 * Delivers a command line over a Unix stream socket: connect, check who listens, send the encoded
 * message, close the sending side, then wait for a one-byte answer. The user check comes before
 * the first byte goes out, so another user's process never sees the command line.
 * connectToInstance leaves the descriptor to its caller, and sendToRunningInstance closes the one
 * it gets whatever the outcome.
 */
#include "app/InstanceClient.h"

#include "app/InstanceSocket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
// The instance serves one peer at a time and gives each a second, so an answer may take that long
// behind a slow peer.
constexpr int answerTimeoutMs = 3000;

bool listenerIsSameUser (int fd)
{
    ucred credentials {};
    socklen_t length = sizeof (credentials);

    // The kernel supplies these credentials, not the peer. A failed query counts as another user.
    return ::getsockopt (fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0
        && credentials.uid == ::geteuid();
}

bool sendAll (int fd, const juce::MemoryBlock& message)
{
    const auto* data = static_cast<const char*> (message.getData());
    size_t sent = 0;

    while (sent < message.getSize())
    {
        // MSG_NOSIGNAL makes a listener that has gone show up as an error here, where SIGPIPE
        // would end the process.
        const auto n = ::send (fd, data + sent, message.getSize() - sent, MSG_NOSIGNAL);

        if (n < 0 && errno == EINTR)
            continue;

        if (n <= 0)
            return false;

        sent += (size_t) n;
    }

    return true;
}

bool acknowledged (int fd)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) answerTimeoutMs;

    for (;;)
    {
        const auto now = juce::Time::getMillisecondCounter();

        if (now >= deadline)
            return false;

        pollfd ready { fd, POLLIN, 0 };
        // Only the time left is waited for, so interruptions do not extend the deadline: 1200 ms
        // in, poll gets 1800.
        const auto polled = ::poll (&ready, 1, (int) (deadline - now));

        if (polled < 0 && errno == EINTR)
            continue;

        if (polled <= 0)
            return false;

        char answer = 0;
        const auto n = ::recv (fd, &answer, 1, 0);

        if (n < 0 && errno == EINTR)
            continue;

        return n == 1 && answer == instanceMessage::acknowledgement;
    }
}
} // namespace

int connectToInstance (const juce::File& socketPath)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const auto path = socketPath.getFullPathName();

    // A length equal to the array's size is refused too, because the terminating null needs the
    // last byte.
    if ((size_t) path.getNumBytesAsUTF8() >= sizeof (address.sun_path))
        return -1;

    path.copyToUTF8 (address.sun_path, sizeof (address.sun_path));

    const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);

    if (fd >= 0 && ::connect (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0)
    {
        ::close (fd);
        return -1;
    }

    return fd;
}

HandOver sendToRunningInstance (const juce::File& socketPath, const juce::String& commandLine)
{
    const int fd = connectToInstance (socketPath);

    if (fd < 0)
        return HandOver::noInstance;

    // Stands when any of the three steps below fails. The server decodes only at end of stream, so
    // without SHUT_WR no acknowledgement would come.
    auto result = HandOver::refused;

    if (! listenerIsSameUser (fd))
        result = HandOver::otherUser;
    else if (sendAll (fd, instanceMessage::encode (commandLine)) && ::shutdown (fd, SHUT_WR) == 0 && acknowledged (fd))
        result = HandOver::delivered;

    ::close (fd);
    return result;
}
