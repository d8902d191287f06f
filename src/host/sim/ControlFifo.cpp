#include "host/sim/ControlFifo.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace sim
{
namespace
{
    int openFifo (const std::string& path)
    {
        if (mkfifo (path.c_str(), 0600) != 0 && errno != EEXIST)
        {
            std::cerr << "Ostrel simulator: cannot create the control FIFO " << path << ": " << std::strerror (errno) << std::endl;
            return -1;
        }

        struct stat info {};

        if (lstat (path.c_str(), &info) != 0 || ! S_ISFIFO (info.st_mode))
        {
            std::cerr << "Ostrel simulator: " << path << " exists and is not a FIFO; not reading commands from it" << std::endl;
            return -1;
        }

        // Read and write: while this end also counts as a writer, a writer closing never gives end-of-file.
        return open (path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    }
} // namespace

ControlFifo::ControlFifo (const juce::File& path, LineCallback callback)
    : lines (std::move (callback)), fd (openFifo (path.getFullPathName().toStdString()))
{
    if (fd < 0)
        return;

    watch = std::make_unique<events::DescriptorWatch> (fd, [this] { readAvailable(); });
}

ControlFifo::~ControlFifo()
{
    watch.reset(); // the watch ends before its descriptor is closed

    if (fd >= 0)
        close (fd);
}

void ControlFifo::readAvailable()
{
    // A bounded share each turn: a writer that never pauses would otherwise hold the message thread
    // (and the window) for as long as it writes. What is left keeps the pipe readable for the next turn.
    constexpr int chunksPerTurn = 16;
    char chunk[4096];

    for (int i = 0; i < chunksPerTurn; ++i)
    {
        const auto got = read (fd, chunk, sizeof (chunk));

        if (got <= 0)
            break;

        lines.feed (chunk, (std::size_t) got);
    }
}
} // namespace sim
