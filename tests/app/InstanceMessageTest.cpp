/*
 * Feeds decode hand-built messages, a 32-bit length followed by bytes, to pin down which it
 * accepts.
 */
#include "app/InstanceSocket.h"

#include <gtest/gtest.h>

namespace
{
// The length is written as given, unchecked, so a test can make it disagree with the bytes.
juce::MemoryBlock message (std::uint32_t length, const std::string& bytes)
{
    juce::MemoryBlock block (&length, sizeof (length));
    block.append (bytes.data(), bytes.size());
    return block;
}

TEST (InstanceMessage, OnlyAWholeCanonicalUtf8TextIsACommandLine)
{
    // The literal is split because "fa" would otherwise be read as more hex digits of the escape.
    const juce::String word = juce::String::fromUTF8 ("/d\xc3\xa9" "fauts");
    EXPECT_EQ (instanceMessage::decode (instanceMessage::encode (word)), std::optional<juce::String> (word));
    EXPECT_EQ (instanceMessage::decode (message (0, "")), std::optional<juce::String> (juce::String()));

    // "/shutdown" has 9 bytes, so one row has a byte too many and the next claims one too many.
    const std::pair<std::uint32_t, std::string> refused[] = {
        { 10, std::string ("\xc0\xafshutdown") }, // an overlong "/", read by JUCE as one
        { 4, std::string ("\xc1\x9bts") },
        { 9, std::string ("/shut\0own", 9) },
        { 9, std::string ("/shutdown/") },
        { 10, std::string ("/shutdown") },
        { instanceMessage::maxLength + 1, std::string (instanceMessage::maxLength + 1, 'x') },
    };

    for (std::size_t i = 0; i < std::size (refused); ++i)
        EXPECT_EQ (instanceMessage::decode (message (refused[i].first, refused[i].second)), std::nullopt) << "case " << i;

    // Two bytes cannot hold even the length.
    EXPECT_EQ (instanceMessage::decode (juce::MemoryBlock ("\x05\x00", 2)), std::nullopt);
}
} // namespace
