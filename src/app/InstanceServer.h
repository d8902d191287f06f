#pragma once

#include "app/InstanceLock.h"
#include "app/InstancePlaceWatch.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <optional>

#include <sys/types.h>

/** Listens on the per-user socket for the command lines of later starts and hands each to the
    callback on the message thread. Only peers of the same user are heard; a message that is too
    long, malformed or slower than a second is dropped. The listening runs on a thread of its own
    and hears peers side by side, so a peer can hold up neither the message thread nor another peer.

    The socket and the lock stay where a later start looks for them. Removed, on their own or with
    their folder (as at the end of a session, whose runtime dir goes), or hidden under a new mount
    (the runtime dir of the next session), they are made again wherever a start looks then. */
class InstanceServer : private juce::Thread
{
public:
    using Callback = std::function<void (const juce::String& commandLine)>;
    /** Where a start looks for the socket now; nothing, with the reason, when there is no safe place. */
    using Locate = std::function<std::optional<juce::File> (juce::String& problem)>;

    /** runtimeDir, when not empty, is a folder whose coming and going changes what locate says. The
        lock is the one this start took, beside the socket locate names. */
    InstanceServer (Locate locate, juce::File runtimeDir, InstanceLock lock, Callback onCommandLine);
    ~InstanceServer() override;

    /** Binds the socket and starts listening; false, said on standard error, when the socket cannot be made. */
    bool start();

private:
    /** A connection whose message is still coming in. */
    struct Peer
    {
        int fd;
        juce::MemoryBlock message;
        juce::uint32 deadline;
    };

    void run() override;
    /** Reads what the peer sent; false once it is done with (delivered, malformed or gone). */
    bool hear (Peer&);

    /** Makes sure the lock and the socket are where a start looks for them now; false when they are not. */
    bool settle();
    bool takeLock (const juce::File& socket, juce::String& problem);
    bool listenAt (const juce::File& socket, juce::String& problem);
    /** Whether the socket at the path is the one this listens on. */
    bool isListeningAt (const juce::File& socket) const;

    Locate locate;
    juce::File runtimeDir;
    InstanceLock lock;
    std::shared_ptr<Callback> callback;
    juce::File socketPath;
    dev_t socketDevice = 0;
    ino_t socketInode = 0;
    int listenFd = -1;
    int wakeFd = -1;
    InstancePlaceWatch placeWatch;
    juce::String reported;
};
