/*
 * Gives HID report descriptors to primaryUsage() as raw bytes and compares the usage page and
 * usage it finds. The table covers well-formed and malformed descriptors, the second test cuts the
 * interface's own descriptor at each length, and the last passes no bytes at all. A malformed
 * descriptor has to give nothing, even when a complete collection comes before the fault.
 */
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "host/linux/ReportDescriptor.h"
#include "host/linux/TestDescriptors.h"

namespace
{
using linuxhost::PrimaryUsage;
using linuxhost::primaryUsage;
using Bytes = std::vector<std::uint8_t>;

/** Parsed from a heap block of exactly the descriptor's size, so that a read past its end is one the
    sanitizer builds catch. */
std::optional<PrimaryUsage> parse (const Bytes& bytes)
{
    // A vector may own more memory than its size, which would hide a read just past the end. For
    // an empty descriptor this is still a valid pointer, to a block of zero bytes.
    const auto copy = std::make_unique<std::uint8_t[]> (bytes.size());
    std::copy (bytes.begin(), bytes.end(), copy.get());
    return primaryUsage (copy.get(), bytes.size());
}

TEST (ReportDescriptor, PrimaryUsageIsTheFirstTopLevelCollectionsOrNothing)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
        std::optional<PrimaryUsage> expected;
    };

    // The seven bytes that give 0x01, 0x06 after the skipped long item also open the two cases
    // that run past the end, where nothing is expected. A parser that returned at the first closed
    // collection would therefore fail; it has to read to the end.
    const Case cases[] {
        { "the interface's own", testdescriptors::ostrel(), PrimaryUsage { 0xFFC0, 0x0C00 } },
        { "a keyboard", testdescriptors::keyboard(), PrimaryUsage { 0x01, 0x06 } },
        { "a mouse with a nested physical collection, then consumer controls",
          { 0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x09, 0x01, 0xA1, 0x00, 0x05, 0x09, 0x19, 0x01, 0x29, 0x03, 0x81, 0x02, 0xC0, 0xC0,
            0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01, 0x09, 0xE9, 0x81, 0x02, 0xC0 },
          PrimaryUsage { 0x01, 0x02 } },
        { "a usage that names its own page", { 0x05, 0x01, 0x0B, 0x01, 0x00, 0x0C, 0x00, 0xA1, 0x01, 0xC0 }, PrimaryUsage { 0x0C, 0x01 } },
        { "the page restored by a pop", { 0x05, 0x0C, 0xA4, 0x05, 0x01, 0xB4, 0x09, 0x01, 0xA1, 0x01, 0xC0 }, PrimaryUsage { 0x0C, 0x01 } },
        { "a long item skipped", { 0xFE, 0x02, 0x10, 0xAA, 0xBB, 0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0xC0 }, PrimaryUsage { 0x01, 0x06 } },
        { "empty", {}, std::nullopt },
        { "no collection", { 0x05, 0x01, 0x09, 0x06 }, std::nullopt },
        { "an end without a collection", { 0xC0, 0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0xC0 }, std::nullopt },
        { "a collection never closed", { 0x05, 0x01, 0x09, 0x06, 0xA1, 0x01 }, std::nullopt },
        { "an item whose data runs past the end", { 0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0xC0, 0x27, 0xFF, 0xFF }, std::nullopt },
        { "a long item running past the end", { 0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0xC0, 0xFE, 0x20, 0x01, 0x00 }, std::nullopt },
        { "a pop without a push", { 0xB4, 0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0xC0 }, std::nullopt },
        { "garbage", { 0xFF, 0x13, 0x37, 0xA1, 0xA1, 0xA1, 0x00, 0x42, 0x99 }, std::nullopt },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (parse (c.bytes), c.expected);
    }
}

TEST (ReportDescriptor, EveryTruncationOfTheInterfacesDescriptorMatchesNothing)
{
    const auto whole = testdescriptors::ostrel();

    // Runs from 0 to one byte short of the whole, which itself has to match in the table above.
    for (std::size_t length = 0; length < whole.size(); ++length)
    {
        SCOPED_TRACE (length);
        EXPECT_EQ (parse (Bytes (whole.begin(), whole.begin() + (long) length)), std::nullopt);
    }
}

TEST (ReportDescriptor, NoDescriptorAtAll)
{
    // Calls primaryUsage() directly, since parse() would hand it a real block. The length of 16
    // means that the null pointer itself has to be noticed.
    EXPECT_EQ (primaryUsage (nullptr, 16), std::nullopt);
}
} // namespace
