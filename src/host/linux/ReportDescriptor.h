#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace linuxhost
{
/** The usage page and usage of a device's first top-level collection, as HID matching calls them
    primary. */
struct PrimaryUsage
{
    int usagePage = 0;
    int usage = 0;

    bool operator== (const PrimaryUsage& other) const { return usagePage == other.usagePage && usage == other.usage; }
};

/** Reads the primary usage from a report descriptor. A descriptor that ends inside an item or with a
    collection still open, closes a collection it never opened, or has no collection at all gives
    nothing; no byte past size is ever read. */
std::optional<PrimaryUsage> primaryUsage (const std::uint8_t* descriptor, std::size_t size);
} // namespace linuxhost
