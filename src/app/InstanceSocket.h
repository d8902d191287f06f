#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The per-user local socket over which a second start hands its command line to the running
    instance. A message is a 4-byte little-endian length followed by that many bytes of UTF-8; the
    sender then shuts down its side and waits for the acknowledgement. */
namespace instanceMessage
{
inline constexpr std::uint32_t maxLength = 4096;

/** The one byte the instance answers once it has taken a message; a peer it turns away gets none. */
inline constexpr char acknowledgement = 0x06;

juce::MemoryBlock encode (const juce::String& commandLine);

/** The command line in a complete message, or nothing for a message that is malformed. */
std::optional<juce::String> decode (const juce::MemoryBlock& message);
} // namespace instanceMessage

/** parent/ostrel-<uid>, made with mode 0700 when missing. Nothing, with the reason in problem, when
    what is there is not a folder (a symbolic link included), or is not ours, or others may use it:
    in a shared folder such as /tmp another user could have put it there first to take the socket. */
std::optional<juce::File> privateFolderIn (const juce::File& parent, juce::String& problem);

/** $XDG_RUNTIME_DIR when it names an absolute path, whether or not that is there now. */
std::optional<juce::File> runtimeDirFromEnvironment();

/** $XDG_RUNTIME_DIR/ostrel-instance.sock, or the same name in the private folder in /tmp without a
    runtime dir; nothing, with the reason in problem, when that folder is not safe to use. */
std::optional<juce::File> instanceSocketPath (juce::String& problem);

/** The lock beside the socket, whose holder is the running instance. */
juce::File instanceLockPath (const juce::File& socketPath);
