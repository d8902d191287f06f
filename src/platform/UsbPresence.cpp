/*
 * Looks a property up in the map of its type: a number asked for as text is missing.
 */
#include "platform/UsbPresence.h"

namespace platform
{
std::optional<std::string> UsbDeviceProperties::string (const std::string& key) const
{
    const auto it = strings.find (key);
    return it != strings.end() ? std::optional<std::string> (it->second) : std::nullopt;
}

std::optional<std::int64_t> UsbDeviceProperties::number (const std::string& key) const
{
    // Unlike operator[], find adds no entry for an absent key.
    const auto it = numbers.find (key);
    return it != numbers.end() ? std::optional<std::int64_t> (it->second) : std::nullopt;
}
} // namespace platform
