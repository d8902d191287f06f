// The status reports a device sends, through the raw-HID queue and the reader's decoding. The input
// is a capacity byte (signed, as a caller might pass anything), then reports, each a length byte
// (up to 255, beyond what the queue holds) and that many bytes, fewer at the end of the input.
#include "device/RawHid.h"
#include "device/RawHidReportQueue.h"
#include "device/StatusReport.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;

    const int capacity = (std::int8_t) data[0];
    RawHidReportQueue<rawHidCapacity> queue;
    std::vector<std::vector<std::uint8_t>> sent;

    for (std::size_t at = 1; at < size;)
    {
        const std::size_t wanted = data[at];
        ++at;
        const std::size_t length = std::min<std::size_t> (wanted, size - at);
        queue.push (data + at, (long) length);

        if (length > 0)
            sent.emplace_back (data + at, data + at + length);

        at += length;
    }

    std::array<std::uint8_t, 128> buffer {};

    for (const auto& report : sent)
    {
        buffer.fill (0);
        const auto got = queue.take (buffer.data(), capacity);
        const auto kept = std::min<std::size_t> (report.size(), rawHidCapacity);
        const auto expected = (int) std::min<std::size_t> (kept, (std::size_t) std::max (capacity, 0));

        if (! got || *got != expected || std::memcmp (buffer.data(), report.data(), (std::size_t) expected) != 0)
            __builtin_trap();

        const auto status = StatusReport::decode (buffer.data(), *got);
        const bool valid = *got == StatusReport::length && report[8] <= 3 && report[9] <= 1 && report[10] <= 1;

        if (status.has_value() != valid)
            __builtin_trap();

        if (status && (status->inputSource != report[8] || status->phantomPower != report[9] || status->loopback != report[10]))
            __builtin_trap();
    }

    if (! queue.empty())
        __builtin_trap();

    return 0;
}
