#pragma once

#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>

namespace sim
{
/** Tells the person driving the simulator which control lines it ignored: at most a few notices a
    second however fast they come (the rest are counted and the count told with the next notice),
    each showing at most the start of the line, with every byte that is not printable ASCII escaped
    so that nothing the writer sent reaches the terminal as a control sequence. */
class IgnoredCommandNotice
{
public:
    using Clock = std::chrono::steady_clock;

    static constexpr auto interval = std::chrono::milliseconds (250);
    static constexpr std::size_t shownLength = 200;

    explicit IgnoredCommandNotice (std::ostream& out);

    void ignored (const std::string& line, bool tooLong, Clock::time_point now = Clock::now());

    /** The bytes as a C string literal's inside would show them: printable ASCII as it is,
        backslash and quote escaped, anything else as \xHH. */
    static std::string escaped (const std::string& bytes);

private:
    std::ostream& out;
    Clock::time_point lastNotice {};
    bool noticed = false;
    std::size_t unsaid = 0;
};
} // namespace sim
