/*
 * Holds an flock through an open descriptor: a move hands the lock on with the descriptor, and
 * closing it lets go. The file itself stays on disk.
 */
#include "app/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

InstanceLock::InstanceLock (InstanceLock&& other) noexcept
    : fd (std::exchange (other.fd, -1))
{
}

InstanceLock& InstanceLock::operator= (InstanceLock&& other) noexcept
{
    // The lock held so far passes to other and ends when that object is destroyed.
    std::swap (fd, other.fd);
    return *this;
}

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

bool InstanceLock::isAt (const juce::File& lockPath) const
{
    struct stat held {}, there {};

    // The path may name a newer file by now; device and inode together tell whether it is the
    // locked one.
    return fd >= 0 && ::fstat (fd, &held) == 0 && ::lstat (lockPath.getFullPathName().toRawUTF8(), &there) == 0
        && held.st_dev == there.st_dev && held.st_ino == there.st_ino;
}
