#pragma once

#include <juce_core/juce_core.h>

/** The per-user lock that makes the first start the running instance. JUCE's own lock is one for
    the whole machine, which would keep every other user's panel from starting. */
class InstanceLock
{
public:
    InstanceLock() = default;
    InstanceLock (InstanceLock&&) noexcept;
    InstanceLock& operator= (InstanceLock&&) noexcept;
    ~InstanceLock();

    /** Takes the lock at the path without waiting; false while another process holds it. */
    bool acquire (const juce::File& lockPath);

    bool isHeld() const { return fd >= 0; }

    /** Whether the file at the path is the one this holds: one removed, or replaced, is not. */
    bool isAt (const juce::File& lockPath) const;

private:
    int fd = -1;

    JUCE_DECLARE_NON_COPYABLE (InstanceLock)
};
