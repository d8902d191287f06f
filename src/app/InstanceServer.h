#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

/** Listens on the per-user socket for the command lines of later starts and hands each to the
    callback on the message thread. Only peers of the same user are heard; a message that is too
    long, malformed or slower than a second is dropped. The listening runs on a thread of its own
    and hears peers side by side, so a peer can hold up neither the message thread nor another peer. */
class InstanceServer : private juce::Thread
{
public:
    using Callback = std::function<void (const juce::String& commandLine)>;

    InstanceServer (juce::File socketPath, Callback onCommandLine);
    ~InstanceServer() override;

    /** Binds the socket and starts listening; false when the socket cannot be made. */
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

    juce::File socketPath;
    std::shared_ptr<Callback> callback;
    int listenFd = -1;
    int wakeFd = -1;
};
