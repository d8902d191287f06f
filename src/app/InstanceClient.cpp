#include "app/InstanceClient.h"

#include "app/InstanceSocket.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

int connectToInstance (const juce::File& socketPath)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const auto path = socketPath.getFullPathName();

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

bool sendToRunningInstance (const juce::File& socketPath, const juce::String& commandLine)
{
    const int fd = connectToInstance (socketPath);

    if (fd < 0)
        return false;

    const auto message = instanceMessage::encode (commandLine);
    const auto* data = static_cast<const char*> (message.getData());
    size_t sent = 0;

    while (sent < message.getSize())
    {
        const auto n = ::send (fd, data + sent, message.getSize() - sent, MSG_NOSIGNAL);

        if (n <= 0)
            break;

        sent += (size_t) n;
    }

    ::close (fd);
    return sent == message.getSize();
}
