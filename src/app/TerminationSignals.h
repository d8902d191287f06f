#pragma once

#include <functional>

/** Turns SIGTERM, SIGINT and SIGHUP (a kill, Ctrl+C, the end of the session or terminal) into a call
    on the message thread, so that the panel quits the way closing its window does and saves what it
    would save then. The handler only writes a byte to a pipe that JUCE's event loop watches. A second
    such signal, while the first is still being handled, ends the process as it always did.

    One at a time: the handler has nowhere else to look for the pipe. */
class TerminationSignals
{
public:
    explicit TerminationSignals (std::function<void()> onTermination);
    ~TerminationSignals();

    TerminationSignals (const TerminationSignals&) = delete;
    TerminationSignals& operator= (const TerminationSignals&) = delete;

private:
    std::function<void()> onTermination;
    int readFd = -1;
};
