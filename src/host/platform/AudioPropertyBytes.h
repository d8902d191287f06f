#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "host/platform/AudioProperties.h"

namespace platform
{
/** A value as the bytes it travels as. */
template <typename Value>
std::vector<std::uint8_t> bytesOf (const Value& value)
{
    std::vector<std::uint8_t> bytes (sizeof (Value));
    std::memcpy (bytes.data(), &value, sizeof (Value));
    return bytes;
}

std::vector<std::uint8_t> bytesOf (const std::vector<std::uint32_t>& values);

/** The value at the start of the bytes, which the caller has checked are long enough. */
template <typename Value>
Value valueOf (const void* data)
{
    Value value;
    std::memcpy (&value, data, sizeof (Value));
    return value;
}

/** Hands a property's bytes to a getData caller: an array property gives the whole elements that fit
    the caller's size, any other needs the size of the whole value. */
int copyPropertyData (std::uint32_t selector, const std::vector<std::uint8_t>& bytes, std::uint32_t& size, void* data);

/** Whether a listener's address, wildcards and all, covers a changed property. */
bool covers (const PropertyAddress& registered, const PropertyAddress& changed);
} // namespace platform
