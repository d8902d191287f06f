/*
 * Unpacks a property code into its characters, highest byte first: 0x6D757465 gives "mute".
 */
#include "host/platform/AudioProperties.h"

namespace platform
{
std::string fourCharText (std::uint32_t code)
{
    return { char ((code >> 24) & 0xFF), char ((code >> 16) & 0xFF), char ((code >> 8) & 0xFF), char (code & 0xFF) };
}
} // namespace platform
