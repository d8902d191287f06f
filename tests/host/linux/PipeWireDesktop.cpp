#include "PipeWireDesktop.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace
{
using Clock = std::chrono::steady_clock;

const char* const environmentKeys[] { "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME",
                                      "DBUS_SESSION_BUS_ADDRESS", "PIPEWIRE_REMOTE", "PULSE_SERVER", "PIPEWIRE_RUNTIME_DIR",
                                      "PULSE_RUNTIME_PATH", "PIPEWIRE_LOG_SYSTEMD", "WIREPLUMBER_CONFIG_DIR" };

std::string quote (const std::string& text)
{
    std::string quoted = "'";

    for (const char c : text)
        quoted += c == '\'' ? std::string ("'\\''") : std::string (1, c);

    return quoted + "'";
}

pid_t spawn (const std::vector<std::string>& command, const std::string& log)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen (&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2 (&actions, 1, 2);

    std::vector<char*> arguments;

    for (const auto& argument : command)
        arguments.push_back (const_cast<char*> (argument.c_str()));

    arguments.push_back (nullptr);
    pid_t pid = 0;
    const auto result = posix_spawnp (&pid, arguments[0], &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy (&actions);
    return result == 0 ? pid : 0;
}

void end (pid_t& pid)
{
    if (pid <= 0)
        return;

    kill (pid, SIGTERM);
    const auto start = Clock::now();

    while (waitpid (pid, nullptr, WNOHANG) == 0)
    {
        if (Clock::now() - start > std::chrono::seconds (3))
        {
            kill (pid, SIGKILL);
            waitpid (pid, nullptr, 0);
            break;
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }

    pid = 0;
}
} // namespace

PipeWireDesktop::PipeWireDesktop()
{
    char pattern[] = "/tmp/ostrel-pipewire-XXXXXX";
    root = mkdtemp (pattern);

    for (const auto* key : environmentKeys)
    {
        if (const char* value = std::getenv (key))
            savedEnvironment.emplace_back (key, value);

        unsetenv (key);
    }

    for (const auto* folder : { "run", "config", "state", "data" })
        std::filesystem::create_directories (root + "/" + folder);

    std::filesystem::permissions (root + "/run", std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
    setenv ("XDG_RUNTIME_DIR", (root + "/run").c_str(), 1);
    setenv ("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    setenv ("XDG_STATE_HOME", (root + "/state").c_str(), 1);
    setenv ("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    // wireplumber leaves PipeWire when it cannot reach a session bus; under X it would start a shared one.
    setenv ("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + root + "/run/bus").c_str(), 1);

    if (! launch ("dbus", { "dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=unix:path=" + root + "/run/bus" }, bus)
        || ! waitFor ("the session bus", { "test", "-S", root + "/run/bus" }))
        return;

    start();
}

PipeWireDesktop::~PipeWireDesktop()
{
    stop();
    end (bus);

    for (const auto* key : environmentKeys)
        unsetenv (key);

    for (const auto& [key, value] : savedEnvironment)
        setenv (key.c_str(), value.c_str(), 1);

    std::error_code ignored;
    std::filesystem::remove_all (root, ignored);
}

bool PipeWireDesktop::launch (const std::string& name, const std::vector<std::string>& command, pid_t& pid)
{
    pid = spawn (command, root + "/" + name + ".log");

    if (pid == 0)
        failure = "cannot start " + command[0];

    return pid != 0;
}

bool PipeWireDesktop::waitFor (const std::string& what, const std::vector<std::string>& probe)
{
    std::string line;

    for (const auto& word : probe)
        line += quote (word) + " ";

    const auto start = Clock::now();

    while (Clock::now() - start < std::chrono::seconds (20))
    {
        if (std::system ((line + ">/dev/null 2>&1").c_str()) == 0)
            return true;

        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }

    failure = what + " did not come up (logs in " + root + ")";
    return false;
}

void PipeWireDesktop::start()
{
    if (! launch ("pipewire", { "pipewire" }, daemon) || ! waitFor ("pipewire", { "pw-cli", "info", "0" }))
        return;

    // wireplumber is ready once it has made its default metadata; pipewire-pulse once pactl gets an answer.
    if (! launch ("wireplumber", { "wireplumber" }, session)
        || ! waitFor ("wireplumber", { "sh", "-c", "pw-cli ls Metadata | grep -q 'metadata.name = \"default\"'" }))
        return;

    if (! launch ("pipewire-pulse", { "pipewire-pulse" }, pulse) || ! waitFor ("pipewire-pulse", { "pactl", "info" }))
        return;

    loadNullSink ("ostrel_other", "Audio/Sink", "Another Maker");
    plugInterface();
}

void PipeWireDesktop::stop()
{
    end (pulse);
    end (session);
    end (daemon);
    interfaceModules.clear();
}

std::string PipeWireDesktop::loadNullSink (const std::string& name, const std::string& mediaClass, const std::string& maker)
{
    const auto properties = "sink_properties=media.class=" + mediaClass + " device.description=Ostrel node.nick=Ostrel "
                          + "device.vendor.name=\"" + maker + "\" audio.allowed-rates=\"[ 44100 48000 88200 96000 176400 192000 ]\"";
    auto module = run ({ "pactl", "load-module", "module-null-sink", "sink_name=" + name, properties });

    while (! module.empty() && (module.back() == '\n' || module.back() == ' '))
        module.pop_back();

    if (module.empty())
        failure = "pactl could not load the null sink " + name;

    return module;
}

void PipeWireDesktop::plugInterface()
{
    if (! interfaceModules.empty())
        return;

    interfaceModules.push_back (loadNullSink (sinkName, "Audio/Sink", "Telv Audio GmbH"));
    interfaceModules.push_back (loadNullSink (sourceName, "Audio/Source/Virtual", "Telv Audio GmbH"));
}

void PipeWireDesktop::unplugInterface()
{
    for (const auto& module : interfaceModules)
        run ({ "pactl", "unload-module", module });

    interfaceModules.clear();
}

std::string PipeWireDesktop::run (const std::vector<std::string>& command) const
{
    std::string line;

    for (const auto& word : command)
        line += quote (word) + " ";

    std::string output;

    if (FILE* pipe = popen ((line + "2>/dev/null").c_str(), "r"))
    {
        char buffer[4096];

        for (std::size_t n; (n = std::fread (buffer, 1, sizeof (buffer), pipe)) > 0;)
            output.append (buffer, n);

        pclose (pipe);
    }

    return output;
}

std::string PipeWireDesktop::sinkField (const std::string& field) const
{
    std::istringstream listing (run ({ "pactl", "list", "sinks" }));
    bool inSink = false;

    for (std::string line; std::getline (listing, line);)
    {
        if (line.rfind ("Sink #", 0) == 0)
            inSink = false;
        else if (line.find (std::string ("Name: ") + sinkName) != std::string::npos)
            inSink = true;
        else if (inSink && line.find ("\t" + field + ":") == 0)
            return line.substr (field.size() + 2);
    }

    return {};
}
