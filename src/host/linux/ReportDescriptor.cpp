/*
 * Walks a HID report descriptor item by item and returns the usage page and usage in force at its
 * first top-level collection. Along the way it tracks the current usage page with its push and pop
 * stack, the first usage since the last main item, and the collection depth. The walk goes on to
 * the end after the answer is found, because a malformed item further on still turns the result
 * into nothing.
 */
#include "host/linux/ReportDescriptor.h"

#include <vector>

namespace linuxhost
{
namespace
{
    enum ItemType
    {
        mainItem = 0,
        globalItem = 1,
        localItem = 2
    };

    constexpr int collectionTag = 0xA;
    constexpr int endCollectionTag = 0xC;
    constexpr int usagePageTag = 0x0;
    constexpr int pushTag = 0xA;
    constexpr int popTag = 0xB;
    constexpr int usageTag = 0x0;
    constexpr std::uint8_t longItemPrefix = 0xFE;

    /** A descriptor nests a few levels at most; far deeper nesting is taken for garbage. */
    constexpr std::size_t maxDepth = 64;

    // With a count of 0 the value is 0, so an item without data reads as zero.
    std::uint32_t littleEndian (const std::uint8_t* bytes, std::size_t count)
    {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < count; ++i)
            value |= (std::uint32_t) bytes[i] << (8 * i);
        return value;
    }
} // namespace

std::optional<PrimaryUsage> primaryUsage (const std::uint8_t* descriptor, std::size_t size)
{
    if (descriptor == nullptr)
        return std::nullopt;

    std::uint32_t usagePage = 0;
    std::vector<std::uint32_t> pushedPages;
    std::optional<std::uint32_t> firstUsage;
    std::size_t depth = 0;
    std::optional<PrimaryUsage> primary;

    std::size_t at = 0;
    while (at < size)
    {
        const auto prefix = descriptor[at];

        if (prefix == longItemPrefix)
        {
            // Long items carry their data size in the next byte; none of them matters here.
            if (size - at < 3)
                return std::nullopt;
            const std::size_t dataSize = descriptor[at + 1];
            if (size - at - 3 < dataSize)
                return std::nullopt;
            at += 3 + dataSize;
            continue;
        }

        // The low two bits give the data size, where 3 stands for four bytes. The bytes 05 01 09
        // 06 A1 01 C0 set page 1, then usage 6, open a collection, which yields page 1 and usage
        // 6, and close it again.
        const std::size_t dataSize = (prefix & 0x3) == 3 ? 4 : (prefix & 0x3);
        // Compared by subtraction, which cannot wrap: at is below size here, so at least the
        // prefix byte is left.
        if (size - at - 1 < dataSize)
            return std::nullopt;

        const auto type = (prefix >> 2) & 0x3;
        const auto tag = prefix >> 4;
        const auto data = littleEndian (descriptor + at + 1, dataSize);
        at += 1 + dataSize;

        if (type == globalItem && tag == usagePageTag)
            usagePage = data;
        else if (type == globalItem && tag == pushTag)
        {
            if (pushedPages.size() == maxDepth)
                return std::nullopt;
            pushedPages.push_back (usagePage);
        }
        else if (type == globalItem && tag == popTag)
        {
            if (pushedPages.empty())
                return std::nullopt;
            // Of the global state only the usage page is kept, so it is all that a pop restores.
            usagePage = pushedPages.back();
            pushedPages.pop_back();
        }
        else if (type == localItem && tag == usageTag && ! firstUsage)
        {
            // A four-byte usage names its own page in the upper half.
            firstUsage = dataSize == 4 ? data : ((usagePage & 0xFFFF) << 16 | (data & 0xFFFF));
        }
        else if (type == mainItem)
        {
            if (tag == collectionTag)
            {
                if (depth == 0 && ! primary)
                {
                    // A collection with no usage before it reports the current page with usage 0.
                    const auto full = firstUsage.value_or ((usagePage & 0xFFFF) << 16);
                    primary = PrimaryUsage { (int) (full >> 16), (int) (full & 0xFFFF) };
                }
                if (++depth > maxDepth)
                    return std::nullopt;
            }
            else if (tag == endCollectionTag)
            {
                if (depth == 0)
                    return std::nullopt;
                --depth;
            }
            // Locals belong to the main item they precede.
            firstUsage.reset();
        }
    }

    if (depth != 0)
        return std::nullopt;

    return primary;
}
} // namespace linuxhost
