#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include <juce_core/juce_core.h>

namespace sim
{
/** The simulator's event log: each event as a line "MS EVENT ARGS" in the log file (if any), flushed at
    once, MS being whole milliseconds since the process started; kept in memory as well if asked to.
    Message thread only, as is all of the simulator. */
class SimulatorLog
{
public:
    SimulatorLog (const juce::File& file, bool keepInMemory);
    ~SimulatorLog();

    SimulatorLog (const SimulatorLog&) = delete;
    SimulatorLog& operator= (const SimulatorLog&) = delete;

    void write (const std::string& event);
    /** Every event so far, without the leading milliseconds, when kept in memory; else none. */
    const std::vector<std::string>& events() const { return written; }

    /** A number as the log shows it: at most six significant digits, no trailing zeros. */
    static std::string number (double value);

private:
    std::FILE* stream = nullptr;
    const bool keep;
    std::vector<std::string> written;
};
} // namespace sim
