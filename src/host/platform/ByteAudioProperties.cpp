/*
 * Answers size and data requests from what a backend supplies through getText and readBytes, so
 * the backend does no sizing or copying itself.
 */
#include "host/platform/ByteAudioProperties.h"

#include <string>

#include "host/platform/AudioPropertyBytes.h"

namespace platform
{
int ByteAudioProperties::getDataSize (AudioObjectId object, const PropertyAddress& address, std::uint32_t& size)
{
    std::string text;

    // Text is tried first, and its size counts no terminator. On failure readBytes decides, and
    // its result code is the one returned; size changes only on success.
    if (getText (object, address, text) == audioSuccess)
    {
        size = (std::uint32_t) text.size();
        return audioSuccess;
    }

    std::vector<std::uint8_t> bytes;
    const auto result = readBytes (object, address, bytes);

    if (result == audioSuccess)
        size = (std::uint32_t) bytes.size();

    return result;
}

int ByteAudioProperties::getData (AudioObjectId object, const PropertyAddress& address, std::uint32_t& size, void* data)
{
    std::vector<std::uint8_t> bytes;
    const auto result = readBytes (object, address, bytes);

    if (result != audioSuccess)
        return result;

    return copyPropertyData (address.selector, bytes, size, data);
}
} // namespace platform
