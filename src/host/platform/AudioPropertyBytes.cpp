/*
 * Helpers for properties that travel as bytes: packing a list of numbers, copying a value into a
 * caller's buffer within its size, and matching a listener's address against a changed one.
 */
#include "host/platform/AudioPropertyBytes.h"

#include <algorithm>

namespace platform
{
namespace
{
    // A wildcard on either side matches, so a change announced with a wildcard reaches listeners
    // for specific values too.
    bool fits (std::uint32_t wanted, std::uint32_t actual, std::uint32_t wildcard)
    {
        return wanted == wildcard || actual == wildcard || wanted == actual;
    }
} // namespace

std::vector<std::uint8_t> bytesOf (const std::vector<std::uint32_t>& values)
{
    std::vector<std::uint8_t> bytes (values.size() * sizeof (std::uint32_t));
    // Not memcpy: an empty vector's data() may be null, which memcpy must never be given.
    std::copy_n (reinterpret_cast<const std::uint8_t*> (values.data()), bytes.size(), bytes.begin());
    return bytes;
}

int copyPropertyData (std::uint32_t selector, const std::vector<std::uint8_t>& bytes, std::uint32_t& size, void* data)
{
    if (data == nullptr)
        return audioBadSize;

    std::size_t count = bytes.size();

    // Arrays are cut to whole elements: 12 bytes into a buffer of 10 gives 10 / 4 * 4 = 8. Other
    // values are refused when too large, leaving size and data untouched.
    if (selector == audio::devices || selector == audio::streamConfiguration)
        count = std::min<std::size_t> (count, size / sizeof (std::uint32_t) * sizeof (std::uint32_t));
    else if (size < count)
        return audioBadSize;

    std::copy_n (bytes.data(), count, static_cast<std::uint8_t*> (data));
    size = (std::uint32_t) count;
    return audioSuccess;
}

bool covers (const PropertyAddress& registered, const PropertyAddress& changed)
{
    return fits (registered.selector, changed.selector, audio::wildcard) && fits (registered.scope, changed.scope, audio::wildcard)
        && fits (registered.element, changed.element, audio::elementWildcard);
}
} // namespace platform
