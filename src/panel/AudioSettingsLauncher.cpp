#include "panel/AudioSettingsLauncher.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iostream>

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

juce::StringArray pathFolders()
{
    return juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", {}), ":", {});
}

bool startDetached (const juce::StringArray& command, ForkFunction forkProcess)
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

    // The exec's success travels back through a close-on-exec pipe: it closes without a byte when
    // the program started. Every way of not starting it writes the byte, the middle process's
    // failed fork included, or the pipe would close empty and read as success.
    int report[2];

    if (::pipe2 (report, O_CLOEXEC) != 0)
        return false;

    const pid_t child = forkProcess();

    if (child == 0)
    {
        ::setsid();

        const pid_t grandchild = forkProcess();

        if (grandchild == 0)
            ::execv (argv[0], argv.data());

        if (grandchild <= 0)
        {
            const char failed = 1;
            [[maybe_unused]] const auto written = ::write (report[1], &failed, 1);
        }

        ::_exit (0);
    }

    ::close (report[1]);
    bool started = false;

    if (child > 0)
    {
        ::waitpid (child, nullptr, 0);
        char failed = 0;
        started = ::read (report[0], &failed, 1) == 0;
    }

    ::close (report[0]);
    return started;
}

bool open()
{
    const bool started = startDetached (findCommand (pathFolders()));
    std::cerr << "Call Audio Settings: " << (started ? "OK" : "not OK") << std::endl;
    return started;
}
} // namespace audioSettingsLauncher
