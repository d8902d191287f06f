/*
 * Starts the Python script as a child process and talks to it in lines over two pipes, one command
 * out and one reply back. The constructor blocks until the child prints "ready" and puts each
 * NAME=value line before that into this process's environment, which the clients started by run()
 * inherit. The destructor ends the child and puts the earlier environment back. A failed start or
 * command is kept in failure, which nothing clears, so ready() stays false from then on.
 */
#include "PipeWireDesktop.h"

#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/TestPaths.h"

extern char** environ;

namespace
{
// The shell takes all text between single quotes literally except a single quote, so that one
// closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string quote (const std::string& text)
{
    std::string quoted = "'";

    for (const char c : text)
        quoted += c == '\'' ? std::string ("'\\''") : std::string (1, c);

    return quoted + "'";
}

std::string trimmed (std::string line)
{
    while (! line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();

    return line;
}
} // namespace

PipeWireDesktop::PipeWireDesktop()
{
    int input[2], output[2];

    // Close-on-exec keeps these ends out of the clients that run() starts; a client holding the
    // write end would delay the end of input that stops the server. The copies that dup2 makes at
    // 0 and 1 lose the flag, so the server keeps them.
    if (pipe2 (input, O_CLOEXEC) != 0 || pipe2 (output, O_CLOEXEC) != 0)
    {
        failure = "no pipes";
        return;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_adddup2 (&actions, input[0], 0);
    posix_spawn_file_actions_adddup2 (&actions, output[1], 1);
    posix_spawn_file_actions_addclose (&actions, input[1]);
    posix_spawn_file_actions_addclose (&actions, output[0]);
    const std::string script = testSourceDirectory() + "/e2e/pipewire_desktop.py";
    char* arguments[] = { const_cast<char*> ("/usr/bin/python3"), const_cast<char*> (script.c_str()), const_cast<char*> ("serve"), nullptr };
    const auto spawned = posix_spawn (&server, arguments[0], &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy (&actions);
    // The child's ends must be closed here: with the write end of its output still open in this
    // process, answer() would never see the end of file when the server ends.
    close (input[0]);
    close (output[1]);
    toServer = fdopen (input[1], "w");
    fromServer = fdopen (output[0], "r");

    if (spawned != 0)
    {
        server = 0;
        failure = "cannot start " + script;
        return;
    }

    // The end of the output reads as an empty line, which has no equals sign and so leaves the
    // loop as a failure.
    for (std::string line = answer(); line != "ready"; line = answer())
    {
        const auto equals = line.find ('=');

        if (line.rfind ("failed", 0) == 0 || equals == std::string::npos)
        {
            failure = line.empty() ? "the PipeWire desktop ended" : line;
            return;
        }

        const auto key = line.substr (0, equals);

        if (const char* previous = std::getenv (key.c_str()))
            savedEnvironment.emplace_back (key, previous);

        // Kept for variables that were not set before as well, which the destructor then only has
        // to remove.
        setKeys.push_back (key);
        setenv (key.c_str(), line.substr (equals + 1).c_str(), 1);
    }

    // Clients follow these ahead of the runtime folder, so values from the surrounding session
    // would lead them to another server.
    for (const auto* foreign : { "PIPEWIRE_REMOTE", "PIPEWIRE_RUNTIME_DIR", "PULSE_SERVER", "PULSE_RUNTIME_PATH" })
    {
        if (const char* previous = std::getenv (foreign))
        {
            savedEnvironment.emplace_back (foreign, previous);
            unsetenv (foreign);
        }
    }
}

PipeWireDesktop::~PipeWireDesktop()
{
    // The end of its input ends the daemons and removes the folder.
    if (toServer != nullptr)
        fclose (toServer);

    // The id is 0 when the spawn failed, and waitpid with 0 would wait for any child in the
    // process group.
    if (server > 0)
        waitpid (server, nullptr, 0);

    if (fromServer != nullptr)
        fclose (fromServer);

    // Removal comes before restoring, because a variable that had a value is in both lists and
    // would otherwise lose it again.
    for (const auto& key : setKeys)
        unsetenv (key.c_str());

    for (const auto& [key, value] : savedEnvironment)
        setenv (key.c_str(), value.c_str(), 1);
}

std::string PipeWireDesktop::answer()
{
    char line[4096];
    return fromServer != nullptr && std::fgets (line, sizeof (line), fromServer) != nullptr ? trimmed (line) : std::string();
}

void PipeWireDesktop::command (const std::string& line)
{
    if (server == 0 || toServer == nullptr)
        return;

    std::fprintf (toServer, "%s\n", line.c_str());
    // Without the flush the command could stay in the buffer while answer() waits for its reply.
    std::fflush (toServer);
    const auto reply = answer();

    if (reply != "ok")
        failure = line + ": " + (reply.empty() ? "the PipeWire desktop ended" : reply);
}

std::string PipeWireDesktop::folder() const
{
    const char* runtime = std::getenv ("XDG_RUNTIME_DIR");
    return runtime != nullptr ? runtime : "/tmp";
}

std::string PipeWireDesktop::run (const std::vector<std::string>& command) const
{
    // A client that the daemon accepted and never answers would hold the test until ctest kills it.
    std::string line = "timeout 15 ";

    for (const auto& word : command)
        line += quote (word) + " ";

    std::string output;

    // Errors and the exit status are dropped: a client that fails or times out gives just what it
    // had printed, perhaps nothing.
    if (FILE* pipe = popen ((line + "2>/dev/null").c_str(), "r"))
    {
        char buffer[4096];

        for (std::size_t n; (n = std::fread (buffer, 1, sizeof (buffer), pipe)) > 0;)
            output.append (buffer, n);

        pclose (pipe);
    }

    return output;
}

// Reads the listing line by line and matches only between the sink's Name line and the next "Sink
// #" line, so a field listed above the name is not found. For "Mute" the line is a tab, "Mute", a
// colon, a space and the value; the value starts at 4 + 3 = 7. Without a match the result is
// empty.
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
        else if (inSink && line.find ("\t" + field + ": ") == 0)
            return line.substr (field.size() + 3);
    }

    return {};
}
