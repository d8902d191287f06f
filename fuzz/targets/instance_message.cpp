// What a second start (or anyone who reaches the socket) sends to the running panel: whatever the
// bytes, a command line is read only from a complete, well-formed message, and is the one encoded.
#include "app/InstanceSocket.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const juce::MemoryBlock message (data, size);
    const auto commandLine = instanceMessage::decode (message);

    if (commandLine && instanceMessage::encode (*commandLine) != message)
        __builtin_trap();

    return 0;
}
