#pragma once

#include <cstdio>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

/** A PipeWire as a desktop runs it, with the interface's sink and source and a decoy: the one that
    tests/e2e/pipewire_desktop.py starts, driven through its serve mode. While it exists, this process's
    environment points at it, so PipeWire clients made meanwhile (and the commands run()) talk to it. */
class PipeWireDesktop
{
public:
    PipeWireDesktop();
    ~PipeWireDesktop();

    PipeWireDesktop (const PipeWireDesktop&) = delete;
    PipeWireDesktop& operator= (const PipeWireDesktop&) = delete;

    /** Whether everything came up; the reason when not. */
    bool ready() const { return failure.empty(); }
    const std::string& whyNotReady() const { return failure; }

    void plugInterface() { command ("plug"); }
    void unplugInterface() { command ("unplug"); }
    /** Ends the daemons; start() brings them back with the interface plugged. */
    void stop() { command ("stop"); }
    void start() { command ("start"); }

    /** Runs a command-line client (pactl, pw-metadata, ...) against this PipeWire; its output. */
    std::string run (const std::vector<std::string>& command) const;

    /** A field that pactl lists for the interface's sink, e.g. "Mute". */
    std::string sinkField (const std::string& field) const;

    /** The folder of its runtime files, for the tests' own scratch files. */
    std::string folder() const;

    static constexpr const char* sinkName = "ostrel_playback";

private:
    void command (const std::string& line);
    std::string answer();

    pid_t server = 0;
    FILE* toServer = nullptr;
    FILE* fromServer = nullptr;
    std::string failure;
    std::vector<std::pair<std::string, std::string>> savedEnvironment;
    std::vector<std::string> setKeys;
};
