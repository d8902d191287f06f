// Bytes written to the simulator's control FIFO, in two reads: lines are cut at the limit, commands
// take only values the simulator can carry out, and what is told about ignored lines is printable.
#include "host/sim/ControlCommand.h"
#include "host/sim/ControlLineSplitter.h"
#include "host/sim/IgnoredCommandNotice.h"

#include <cmath>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;

    std::ostringstream told;
    sim::IgnoredCommandNotice notice (told);
    auto when = sim::IgnoredCommandNotice::Clock::time_point {};

    sim::ControlLineSplitter splitter ([&] (const std::string& line, bool tooLong)
    {
        if (line.size() > sim::ControlLineSplitter::maxLineLength || line.find ('\n') != std::string::npos)
            __builtin_trap();

        const auto command = tooLong ? std::nullopt : sim::ControlCommand::parse (line);

        if (command)
        {
            for (const auto value : command->values)
                if (! std::isfinite (value))
                    __builtin_trap();

            // A status is a report the device can send: an input and one of the pairs.
            if (command->kind == sim::ControlCommand::Kind::status
                && (! command->values.empty() || ! inputSourceOfCode (codeOf (command->status.input))
                    || command->status.loopback == Loopback::none))
                __builtin_trap();
        }
        else
        {
            when += std::chrono::seconds (1);
            notice.ignored (line, tooLong, when);
        }
    });

    const auto split = std::min<std::size_t> (data[0], size - 1);
    const auto* bytes = reinterpret_cast<const char*> (data + 1);
    splitter.feed (bytes, split);
    splitter.feed (bytes + split, size - 1 - split);

    for (const auto c : told.str())
        if (c != '\n' && (c < 0x20 || c > 0x7e))
            __builtin_trap();

    return 0;
}
