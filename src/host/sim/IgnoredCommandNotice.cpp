/*
 * Writes a notice for an ignored line to the stream, or only counts the line when the last notice
 * is under 250 ms old. The count goes out with the next notice that is written and then starts
 * again at zero.
 */
#include "host/sim/IgnoredCommandNotice.h"

#include "host/sim/ControlLineSplitter.h"

namespace sim
{
IgnoredCommandNotice::IgnoredCommandNotice (std::ostream& stream) : out (stream)
{
}

void IgnoredCommandNotice::ignored (const std::string& line, bool tooLong, Clock::time_point now)
{
    // Without noticed, a first line arriving within 250 ms of the clock's epoch, where lastNotice
    // starts, would be swallowed.
    if (noticed && now - lastNotice < interval)
    {
        ++unsaid;
        return;
    }

    noticed = true;
    lastNotice = now;

    const bool cut = line.size() > shownLength;
    out << "Ostrel simulator: ignored ";

    if (tooLong)
        out << "a command line longer than " << ControlLineSplitter::maxLineLength << " bytes";
    else
        out << "the command";

    out << " \"" << escaped (line.substr (0, shownLength)) << (cut ? "\"..." : "\"");

    if (unsaid > 0)
        out << " (and " << unsaid << " more lines ignored since the last notice)";

    out << std::endl;
    unsaid = 0;
}

std::string IgnoredCommandNotice::escaped (const std::string& bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;

    for (const auto c : bytes)
    {
        // A plain char may be negative, which would index digits out of bounds; as unsigned, 0x1b
        // gives \x1b.
        const auto byte = (unsigned char) c;

        if (byte == '\\' || byte == '"')
            text += { '\\', c };
        else if (byte >= 0x20 && byte < 0x7f)
            text += c;
        else
            text += { '\\', 'x', digits[byte >> 4], digits[byte & 15] };
    }

    return text;
}
} // namespace sim
