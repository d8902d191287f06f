#pragma once

#include <functional>
#include <memory>
#include <string>

#include <juce_core/juce_core.h>

#include "events/DescriptorWatch.h"
#include "host/sim/ControlLineSplitter.h"

namespace sim
{
/** Reads command lines from a named pipe as the message loop finds it readable, and hands each to the
    callback on the message thread (ControlLineSplitter says how long a line may be). Writers may come
    and go: the pipe is held open for writing too, so it never reads end-of-file. Message thread only. */
class ControlFifo
{
public:
    using LineCallback = ControlLineSplitter::LineCallback;

    /** Creates the FIFO (mode 0600) if the path does not exist; a path that exists but is no FIFO is
        refused with a line on standard error, and then nothing is read. */
    ControlFifo (const juce::File& path, LineCallback);
    ~ControlFifo();

private:
    void readAvailable();

    ControlLineSplitter lines;
    int fd = -1;
    std::unique_ptr<events::DescriptorWatch> watch;
};
} // namespace sim
