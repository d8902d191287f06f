#include "app/InstanceSocket.h"

#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace instanceMessage
{
juce::MemoryBlock encode (const juce::String& commandLine)
{
    const auto utf8 = commandLine.toRawUTF8();
    const auto length = (std::uint32_t) commandLine.getNumBytesAsUTF8();
    const auto header = juce::ByteOrder::swapIfBigEndian (length);

    juce::MemoryBlock block (&header, sizeof (header));
    block.append (utf8, length);
    return block;
}

std::optional<juce::String> decode (const juce::MemoryBlock& message)
{
    if (message.getSize() < sizeof (std::uint32_t))
        return std::nullopt;

    const auto length = juce::ByteOrder::littleEndianInt (message.getData());

    if (length > maxLength || message.getSize() != sizeof (std::uint32_t) + length)
        return std::nullopt;

    const auto* text = static_cast<const char*> (message.getData()) + sizeof (std::uint32_t);

    if (! juce::CharPointer_UTF8::isValidString (text, (int) length) || std::memchr (text, 0, length) != nullptr)
        return std::nullopt;

    // JUCE's check lets overlong forms through ("\xc0\xaf" for "/"), which it then reads as the
    // character they stand for: only a text that encodes back to the same bytes is taken.
    auto commandLine = juce::String::fromUTF8 (text, (int) length);

    if ((std::uint32_t) commandLine.getNumBytesAsUTF8() != length || std::memcmp (commandLine.toRawUTF8(), text, length) != 0)
        return std::nullopt;

    return commandLine;
}
} // namespace instanceMessage

juce::File instanceSocketPath()
{
    const auto runtimeDir = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});

    if (runtimeDir.isNotEmpty() && juce::File::isAbsolutePath (runtimeDir) && juce::File (runtimeDir).isDirectory())
        return juce::File (runtimeDir).getChildFile ("ostrel-instance.sock");

    const auto folder = juce::File ("/tmp").getChildFile ("ostrel-" + juce::String ((int) getuid()));
    ::mkdir (folder.getFullPathName().toRawUTF8(), 0700);
    return folder.getChildFile ("ostrel-instance.sock");
}
