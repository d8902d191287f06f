#include "widgets/PngSize.h"

#include <cstring>

juce::Rectangle<int> pngSize (const void* data, size_t size)
{
    // The signature, then the IHDR chunk (its length, its name), whose first fields are the width and
    // the height as 32-bit big-endian numbers.
    static constexpr unsigned char start[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R' };
    constexpr size_t widthAt = sizeof (start), heightAt = widthAt + 4;
    const auto* bytes = static_cast<const unsigned char*> (data);

    if (bytes == nullptr || size < heightAt + 4 || std::memcmp (bytes, start, sizeof (start)) != 0)
        return {};

    const auto width = juce::ByteOrder::bigEndianInt (bytes + widthAt);
    const auto height = juce::ByteOrder::bigEndianInt (bytes + heightAt);

    // The format allows up to 2^31 - 1 each.
    if (width == 0 || height == 0 || width > (juce::uint32) std::numeric_limits<int>::max()
        || height > (juce::uint32) std::numeric_limits<int>::max())
        return {};

    return { (int) width, (int) height };
}
