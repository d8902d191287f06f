#pragma once

#include <juce_core/juce_core.h>

#include <unistd.h>

/** Opens the desktop's sound settings: the first installed of pavucontrol, pwvucontrol, GNOME's and
    KDE's sound settings, started directly and detached from the panel. */
namespace audioSettingsLauncher
{
/** The command line (program path first) of the first candidate found in the folders, if any. */
juce::StringArray findCommand (const juce::StringArray& searchFolders);

/** The folders of $PATH. */
juce::StringArray pathFolders();

/** How a process is forked: ::fork, or a stand-in that fails where the system can be made to. */
using ForkFunction = pid_t (*)();

/** Starts the command in a session of its own; true once the program is running. */
bool startDetached (const juce::StringArray& command, ForkFunction forkProcess = ::fork);

/** Finds and starts the settings and writes "Call Audio Settings: OK" or "not OK" on standard error. */
bool open();
} // namespace audioSettingsLauncher
