#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace sim
{
/** Cuts the bytes read from the control FIFO into lines. A line longer than maxLineLength is not
    held: its start is handed on once, marked as too long, and the rest up to its newline dropped,
    so a writer that never sends a newline cannot make the simulator hold its bytes. */
class ControlLineSplitter
{
public:
    static constexpr std::size_t maxLineLength = 4096;

    /** A line without its "\n" (and "\r"); with tooLong, the first maxLineLength bytes of one. */
    using LineCallback = std::function<void (const std::string& line, bool tooLong)>;

    explicit ControlLineSplitter (LineCallback);

    void feed (const char* data, std::size_t size);

private:
    LineCallback onLine;
    std::string pending;
    bool dropping = false;
};
} // namespace sim
