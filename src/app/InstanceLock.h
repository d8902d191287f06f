#pragma once

#include <juce_core/juce_core.h>

/** The per-user lock that makes the first start the running instance. JUCE's own lock is one for
    the whole machine, which would keep every other user's panel from starting. */
class InstanceLock
{
public:
    InstanceLock() = default;
    ~InstanceLock();

    /** Takes the lock at the path without waiting; false while another process holds it. */
    bool acquire (const juce::File& lockPath);

private:
    int fd = -1;

    JUCE_DECLARE_NON_COPYABLE (InstanceLock)
};
