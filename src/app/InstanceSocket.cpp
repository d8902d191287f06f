/*
 * Settles what a later start and the running instance must agree on: the message format and the
 * places of the socket and its lock. A message is a four-byte little-endian length followed by
 * that many bytes of UTF-8. The socket goes into the runtime dir when that exists, otherwise into
 * a per-user folder under /tmp that must pass the ownership and mode checks. The lock's path is
 * derived from the socket's, so whoever finds one finds the other.
 */
#include "app/InstanceSocket.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace instanceMessage
{
juce::MemoryBlock encode (const juce::String& commandLine)
{
    const auto utf8 = commandLine.toRawUTF8();
    // The terminating null is not counted: "/init" is sent as a length of 5 and five characters,
    // nine bytes in all.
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

    // Bytes left over are refused just like missing ones: a length of 5 needs a message of exactly
    // nine bytes.
    if (length > maxLength || message.getSize() != sizeof (std::uint32_t) + length)
        return std::nullopt;

    const auto* text = static_cast<const char*> (message.getData()) + sizeof (std::uint32_t);

    // A null is valid UTF-8 but would end the string early, so it is looked for separately.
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

std::optional<juce::File> privateFolderIn (const juce::File& parent, juce::String& problem)
{
    const auto folder = parent.getChildFile ("ostrel-" + juce::String ((int) ::geteuid()));
    const auto name = folder.getFullPathName().toRawUTF8();

    // EEXIST may mean a file, a link or another user's folder, so what is there is examined below
    // in either case.
    if (::mkdir (name, 0700) != 0 && errno != EEXIST)
    {
        problem = folder.getFullPathName() + " cannot be made: " + juce::String (std::strerror (errno));
        return std::nullopt;
    }

    struct stat info {};

    // lstat looks at a link itself, not at its target. The folder is returned only if every test
    // passes; mode 0750 fails, since 0750 & 077 leaves 050.
    if (::lstat (name, &info) != 0)
        problem = folder.getFullPathName() + " cannot be read: " + juce::String (std::strerror (errno));
    else if (! S_ISDIR (info.st_mode))
        problem = folder.getFullPathName() + (S_ISLNK (info.st_mode) ? " is a symbolic link" : " is not a folder");
    else if (info.st_uid != ::geteuid())
        problem = folder.getFullPathName() + " belongs to user " + juce::String ((int) info.st_uid);
    else if ((info.st_mode & 077) != 0)
        problem = folder.getFullPathName() + juce::String::formatted (" is open to other users (mode %03o)", (unsigned) (info.st_mode & 0777));
    else
        return folder;

    return std::nullopt;
}

std::optional<juce::File> runtimeDirFromEnvironment()
{
    const auto runtimeDir = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});

    // A relative path counts as unset, since what it names would depend on each start's working
    // directory.
    if (runtimeDir.isNotEmpty() && juce::File::isAbsolutePath (runtimeDir))
        return juce::File (runtimeDir);

    return std::nullopt;
}

std::optional<juce::File> instanceSocketPath (juce::String& problem)
{
    if (const auto runtimeDir = runtimeDirFromEnvironment(); runtimeDir && runtimeDir->isDirectory())
        return runtimeDir->getChildFile ("ostrel-instance.sock");

    if (const auto folder = privateFolderIn (juce::File ("/tmp"), problem))
        return folder->getChildFile ("ostrel-instance.sock");

    return std::nullopt;
}

juce::File instanceLockPath (const juce::File& socketPath)
{
    // Keeps the folder and changes the ending: ostrel-instance.sock gives ostrel-instance.lock
    // beside it.
    return socketPath.getSiblingFile (socketPath.getFileNameWithoutExtension() + ".lock");
}
