#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

#include <poll.h>

/** Tells when what a later start finds of the running instance may have changed: entries of the
    socket's folder removed or replaced, the folder itself going, the runtime dir coming or going in
    its parent, a mount coming or going (the next session's runtime dir is one). Nothing is polled:
    inotify and /proc/self/mountinfo give descriptors to wait on. */
class InstancePlaceWatch
{
public:
    enum class Change
    {
        none,
        inFolder, ///< entries of the socket's folder: perhaps a removal of the whole folder under way
        ofPlace   ///< the folder itself, the runtime dir or a mount
    };

    InstancePlaceWatch();
    ~InstancePlaceWatch();

    /** Watches the socket's folder and, when runtimeDir is not empty, the runtime dir's parent. */
    void follow (const juce::File& socketFolder, const juce::File& runtimeDir);

    /** The entries to wait on with poll(). */
    std::array<pollfd, 2> descriptors() const;

    /** Reads what poll() reported in those entries. */
    Change read (const pollfd* polled);

private:
    int inotifyFd = -1;
    int mountsFd = -1;
    std::vector<int> watches;
    int folderWatch = -1;

    JUCE_DECLARE_NON_COPYABLE (InstancePlaceWatch)
};
