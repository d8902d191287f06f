#include "widgets/PngSize.h"
#include "TelvBinaryData.h"

#include <gtest/gtest.h>

#include <vector>

// Layouts take sizes from headers and decode later: every embedded picture must agree with its decoding.
TEST (PngSize, EveryEmbeddedPictureHasTheSizeItDecodesTo)
{
    for (int i = 0; i < TELVBIN::namedResourceListSize; ++i)
    {
        int size = 0;
        const auto* data = TELVBIN::getNamedResource (TELVBIN::namedResourceList[i], size);
        const auto decoded = juce::ImageFileFormat::loadFrom (data, (size_t) size);

        ASSERT_TRUE (decoded.isValid()) << TELVBIN::originalFilenames[i];
        EXPECT_EQ (pngSize (data, (size_t) size), decoded.getBounds()) << TELVBIN::originalFilenames[i];
    }
}

TEST (PngSize, DataThatIsNoPngHeaderHasNoSize)
{
    const std::vector<unsigned char> header (TELVBIN::knob_1x_png, TELVBIN::knob_1x_png + 24);
    ASSERT_EQ (pngSize (header.data(), header.size()), juce::Rectangle<int> (11, 17));

    const auto changed = [&header] (size_t at, unsigned char value)
    {
        auto bytes = header;
        bytes[at] = value;
        return bytes;
    };

    const std::vector<std::vector<unsigned char>> cases {
        {},
        { header.begin(), header.end() - 1 }, // the height cut short
        changed (1, 'Q'),                     // another signature
        changed (12, 'i'),                    // a first chunk that is not the header
        changed (19, 0),                      // width 0 (its high bytes are 0 already)
        changed (16, 0x80),                   // a width beyond what the format allows
    };

    for (const auto& bytes : cases)
        EXPECT_TRUE (pngSize (bytes.data(), bytes.size()).isEmpty()) << bytes.size();

    EXPECT_TRUE (pngSize (nullptr, 24).isEmpty());
}
