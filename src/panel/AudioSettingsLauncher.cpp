#include "panel/AudioSettingsLauncher.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace audioSettingsLauncher
{
juce::StringArray findCommand (const juce::StringArray& searchFolders)
{
    static const juce::StringArray candidates[] = {
        { "pavucontrol" },
        { "pwvucontrol" },
        { "gnome-control-center", "sound" },
        { "kcmshell6", "kcm_pulseaudio" },
        { "kcmshell5", "kcm_pulseaudio" },
    };

    for (const auto& candidate : candidates)
    {
        for (const auto& folder : searchFolders)
        {
            if (! juce::File::isAbsolutePath (folder))
                continue;

            const auto program = juce::File (folder).getChildFile (candidate[0]);

            if (program.existsAsFile() && ::access (program.getFullPathName().toRawUTF8(), X_OK) == 0)
            {
                auto command = candidate;
                command.set (0, program.getFullPathName());
                return command;
            }
        }
    }

    return {};
}

bool startDetached (const juce::StringArray& command)
{
    if (command.isEmpty())
        return false;

    std::vector<std::string> arguments;

    for (const auto& argument : command)
        arguments.push_back (argument.toStdString());

    std::vector<char*> argv;

    for (auto& argument : arguments)
        argv.push_back (argument.data());

    argv.push_back (nullptr);

    // A session of its own, so that a hang-up of the panel's terminal does not close the settings.
    // The program is given by its full path: a search of $PATH here would also try its relative
    // folders, which findCommand passes over.
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init (&attributes);
    ::posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSID);
    pid_t child = 0;
    // glibc's posix_spawn returns the exec's error too, so a program that could not start is told.
    const auto error = ::posix_spawn (&child, argv[0], nullptr, &attributes, argv.data(), environ);
    ::posix_spawnattr_destroy (&attributes);

    if (error != 0)
        return false;

    // The settings are the panel's child: a thread of their own waits for them, so that they leave no
    // zombie and nothing else of the panel's (its SIGCHLD disposition, the message thread) is involved.
    // At the thread limit the settings still run, and leave a zombie once they close.
    try
    {
        std::thread ([child]
        {
            while (::waitpid (child, nullptr, 0) < 0 && errno == EINTR)
            {
            }
        }).detach();
    }
    catch (const std::system_error&)
    {
    }

    return true;
}

bool open()
{
    const auto pathFolders = juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", {}), ":", {});
    const bool started = startDetached (findCommand (pathFolders));
    std::cerr << "Call Audio Settings: " << (started ? "OK" : "not OK") << std::endl;
    return started;
}
} // namespace audioSettingsLauncher
