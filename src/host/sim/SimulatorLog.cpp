/*
 * Appends timed event lines to a file and, if asked, keeps the bare events in memory. The two are
 * independent: without a usable file, write() still fills the memory list.
 */
#include "host/sim/SimulatorLog.h"

#include <chrono>
#include <iostream>
#include <locale>
#include <sstream>

namespace sim
{
namespace
{
    // Read during static initialisation, before main(): the log's time origin.
    const auto processStart = std::chrono::steady_clock::now();

    long long millisecondsSinceStart()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - processStart).count();
    }
} // namespace

SimulatorLog::SimulatorLog (const juce::File& file, bool keepInMemory) : keep (keepInMemory)
{
    if (file == juce::File())
        return;

    // Append mode keeps the lines of earlier runs, so the milliseconds can start again from a low
    // value partway through the file.
    stream = std::fopen (file.getFullPathName().toRawUTF8(), "a");

    if (stream == nullptr)
        std::cerr << "Ostrel simulator: cannot write the log " << file.getFullPathName() << std::endl;
}

SimulatorLog::~SimulatorLog()
{
    if (stream != nullptr)
        std::fclose (stream);
}

void SimulatorLog::write (const std::string& event)
{
    if (keep)
        written.push_back (event);

    if (stream != nullptr)
    {
        std::fprintf (stream, "%lld %s\n", millisecondsSinceStart(), event.c_str());
        std::fflush (stream);
    }
}

std::string SimulatorLog::number (double value)
{
    std::ostringstream text;
    // The classic locale keeps the point as decimal sign and adds no grouping: 0.5 stays "0.5",
    // 48000 stays "48000".
    text.imbue (std::locale::classic());
    text << value;
    return text.str();
}
} // namespace sim
