#pragma once

#include <cstdint>
#include <vector>

#include "host/platform/AudioProperties.h"

namespace platform
{
/** An AudioProperties whose every value is read whole as its bytes: sizes and copies both come from
    that one read, and a text property's size is its text's. */
class ByteAudioProperties : public AudioProperties
{
public:
    int getDataSize (AudioObjectId, const PropertyAddress&, std::uint32_t& size) final;
    int getData (AudioObjectId, const PropertyAddress&, std::uint32_t& size, void* data) final;

protected:
    /** A value's bytes, or why there are none; thread-safe. */
    virtual int readBytes (AudioObjectId, const PropertyAddress&, std::vector<std::uint8_t>& bytes) = 0;
};
} // namespace platform
