#include "app/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

InstanceLock::~InstanceLock()
{
    if (fd >= 0)
        ::close (fd);
}

bool InstanceLock::acquire (const juce::File& lockPath)
{
    if (fd >= 0)
        return true;

    const int candidate = ::open (lockPath.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);

    if (candidate < 0)
        return false;

    if (::flock (candidate, LOCK_EX | LOCK_NB) != 0)
    {
        ::close (candidate);
        return false;
    }

    fd = candidate;
    return true;
}
