#pragma once

#include <juce_core/juce_core.h>

/** Opens the desktop's sound settings: the first installed of pavucontrol, pwvucontrol, GNOME's and
    KDE's sound settings, started directly and detached from the panel. */
namespace audioSettingsLauncher
{
/** The command line (program path first) of the first candidate found in the folders, if any. */
juce::StringArray findCommand (const juce::StringArray& searchFolders);

/** Starts the command (its program by its full path) in a session of its own, with the panel's
    environment; true once the program is running. The panel never waits for it, and no zombie stays
    once it ends. */
bool startDetached (const juce::StringArray& command);

/** Finds and starts the settings and writes "Call Audio Settings: OK" or "not OK" on standard error. */
bool open();
} // namespace audioSettingsLauncher
