#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

/** A PipeWire as a desktop runs it (pipewire, wireplumber on a session bus of its own, pipewire-pulse),
    in a runtime folder and configuration of its own, holding the interface's sink and source ("Ostrel"
    by "Telv Audio GmbH", 44100 to 192000 Hz) and a decoy "Ostrel" sink of another maker. This process
    talks to it from construction to destruction (its environment points there meanwhile). */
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

    void plugInterface();
    void unplugInterface();

    /** Kills the three daemons; start() brings them back with the interface plugged. */
    void stop();
    void start();

    /** Runs a command-line client (pactl, pw-metadata, ...) against this PipeWire; its output. */
    std::string run (const std::vector<std::string>& command) const;

    /** The properties pactl lists for the interface's sink, e.g. "Volume" or "Mute". */
    std::string sinkField (const std::string& field) const;

    const std::string& folder() const { return root; }

    static constexpr const char* sinkName = "ostrel_playback";
    static constexpr const char* sourceName = "ostrel_capture";

private:
    bool launch (const std::string& name, const std::vector<std::string>& command, pid_t& pid);
    bool waitFor (const std::string& what, const std::vector<std::string>& probe);
    std::string loadNullSink (const std::string& name, const std::string& mediaClass, const std::string& maker);

    std::string root, failure;
    std::vector<std::pair<std::string, std::string>> savedEnvironment;
    pid_t bus = 0, daemon = 0, session = 0, pulse = 0;
    std::vector<std::string> interfaceModules;
};
