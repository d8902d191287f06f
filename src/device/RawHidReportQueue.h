#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

/** The input reports of one raw-HID device that its reader has not taken yet, each cut to
    Capacity bytes. */
template <std::size_t Capacity>
class RawHidReportQueue
{
public:
    /** Queues the first length bytes of data (at most Capacity); nothing for a length of 0 or less. */
    void push (const std::uint8_t* data, long length)
    {
        if (data == nullptr || length <= 0)
            return;

        Report report;
        report.length = std::min ((std::size_t) length, Capacity);
        std::copy (data, data + report.length, report.data.begin());
        reports.push_back (report);
    }

    /** Copies the oldest report into buffer, at most capacity bytes, and gives its copied length;
        nothing when the queue is empty. */
    std::optional<int> take (void* buffer, int capacity)
    {
        if (reports.empty())
            return std::nullopt;

        const auto report = reports.front();
        reports.pop_front();
        const auto count = capacity < 0 ? std::size_t (0) : std::min (report.length, (std::size_t) capacity);
        std::copy (report.data.begin(), report.data.begin() + (std::ptrdiff_t) count, static_cast<std::uint8_t*> (buffer));
        return (int) count;
    }

    bool empty() const { return reports.empty(); }

private:
    struct Report
    {
        std::size_t length = 0;
        std::array<std::uint8_t, Capacity> data {};
    };

    std::deque<Report> reports;
};
