/*
 * Tests how the desktop's sound settings program is found and started. The lookup runs on made-up
 * programs in two temporary folders given as the search list, and starting is tested with real
 * processes. open() joins both: it searches PATH, starts what it finds and writes the outcome to
 * standard error, so SearchPath swaps PATH while standardError catches the line. Started programs
 * run on their own, so the tests poll for the files these write.
 */
#include "panel/AudioSettingsLauncher.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <functional>

namespace
{
class AudioSettingsLauncherTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // TemporaryFile only chooses a name; the folder itself has to be made.
        first.getFile().createDirectory();
        second.getFile().createDirectory();
    }

    void TearDown() override
    {
        // Done here because TemporaryFile's own cleanup doesn't remove a folder that still has
        // contents.
        first.getFile().deleteRecursively();
        second.getFile().deleteRecursively();
    }

    // Lookup tests never run these files, so the shebang line is enough; the mode bits decide
    // whether a file counts as a program.
    static void install (const juce::TemporaryFile& folder, const char* program, bool executable = true)
    {
        const auto file = folder.getFile().getChildFile (program);
        file.replaceWithText ("#!/bin/sh\n");
        ::chmod (file.getFullPathName().toRawUTF8(), executable ? 0755 : 0644);
    }

    juce::StringArray folders() const
    {
        // The relative folder comes first, so each lookup through this list also has to pass over
        // it.
        return { "relative/bin", first.getFile().getFullPathName(), second.getFile().getFullPathName() };
    }

    juce::TemporaryFile first, second;
};
} // namespace

TEST_F (AudioSettingsLauncherTest, TakesTheFirstInstalledCandidateInItsOrder)
{
    EXPECT_TRUE (audioSettingsLauncher::findCommand (folders()).isEmpty());

    // The programs are added from the least to the most preferred, so each new one must displace
    // the one before.
    install (second, "kcmshell5");
    EXPECT_EQ (audioSettingsLauncher::findCommand (folders()),
               juce::StringArray (second.getFile().getChildFile ("kcmshell5").getFullPathName(), "kcm_pulseaudio"));

    install (first, "gnome-control-center");
    EXPECT_EQ (audioSettingsLauncher::findCommand (folders()),
               juce::StringArray (first.getFile().getChildFile ("gnome-control-center").getFullPathName(), "sound"));

    // pavucontrol is in the second folder and gnome-control-center still in the first: a
    // candidate's rank counts before the order of the folders.
    install (second, "pavucontrol");
    EXPECT_EQ (audioSettingsLauncher::findCommand (folders()),
               juce::StringArray (second.getFile().getChildFile ("pavucontrol").getFullPathName()));
}

TEST_F (AudioSettingsLauncherTest, SkipsFilesThatCannotRunAndRelativeFolders)
{
    install (first, "pavucontrol", false);
    EXPECT_TRUE (audioSettingsLauncher::findCommand (folders()).isEmpty());

    EXPECT_TRUE (audioSettingsLauncher::findCommand ({ "." }).isEmpty());
}

TEST (AudioSettingsLauncher, ReportsWhetherTheProgramStarted)
{
    // No file exists under this name until the shell's touch makes it, so its appearance proves
    // that the command ran.
    const auto marker = juce::File::createTempFile ("started");
    EXPECT_TRUE (audioSettingsLauncher::startDetached ({ "/bin/sh", "-c", "touch " + marker.getFullPathName().quoted ('\'') }));

    for (int i = 0; i < 200 && ! marker.existsAsFile(); ++i)
        juce::Thread::sleep (10);

    EXPECT_TRUE (marker.existsAsFile());
    marker.deleteFile();

    // Although the program is detached, a failure to execute it must come back from the call
    // itself.
    EXPECT_FALSE (audioSettingsLauncher::startDetached ({ "/nonexistent/sound-settings" }));
    EXPECT_FALSE (audioSettingsLauncher::startDetached ({}));
}

namespace
{
/** $PATH set to one folder for its lifetime. */
class SearchPath
{
public:
    // PATH belongs to the whole process, so the old value is saved before the constructor's body
    // replaces it.
    explicit SearchPath (const juce::File& folder) : saved (juce::SystemStats::getEnvironmentVariable ("PATH", {}))
    {
        ::setenv ("PATH", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~SearchPath() { ::setenv ("PATH", saved.toRawUTF8(), 1); }

private:
    juce::String saved;
};

// Calls must not be nested: GoogleTest allows one capture of standard error at a time.
std::string standardError (std::function<void()> action)
{
    testing::internal::CaptureStderr();
    action();
    return testing::internal::GetCapturedStderr();
}
} // namespace

TEST_F (AudioSettingsLauncherTest, StartsTheSettingsFoundInPathAndLeavesNoZombie)
{
    // A stand-in that writes its arguments, then its process's stat line: its pid, parent and session.
    const auto folder = first.getFile();
    const auto stat = folder.getChildFile ("stat");
    const auto program = folder.getChildFile ("gnome-control-center");
    // The stat line is written under another name and then moved, so the polling below never sees
    // half a file; the arguments are written before it and are complete by then too. cat and mv
    // have full paths because PATH holds only this folder. The explicit "\n" keeps JUCE from
    // writing "\r\n", which would spoil the interpreter's name in the shebang line.
    program.replaceWithText ("#!/bin/sh\n"
                             "printf '%s\\n' \"$@\" > '" + folder.getFullPathName() + "/arguments'\n"
                             "/bin/cat /proc/$$/stat > '" + stat.getFullPathName() + ".part'\n"
                             "/bin/mv '" + stat.getFullPathName() + ".part' '" + stat.getFullPathName() + "'\n",
                             false, false, "\n");
    ::chmod (program.getFullPathName().toRawUTF8(), 0755);

    {
        const SearchPath path (folder);
        EXPECT_EQ (standardError ([] { EXPECT_TRUE (audioSettingsLauncher::open()); }), "Call Audio Settings: OK\n");
    }

    for (int i = 0; i < 1000 && ! stat.existsAsFile(); ++i)
        juce::Thread::sleep (10);

    ASSERT_TRUE (stat.existsAsFile());
    EXPECT_EQ (folder.getChildFile ("arguments").loadFileAsString(), "sound\n");

    // pid (comm) state ppid pgrp session: the program leads a session of its own.
    const auto fields = juce::StringArray::fromTokens (stat.loadFileAsString().fromLastOccurrenceOf (")", false, false), " ", {});
    // The number ends at the first space, so this reads the pid at the head of the line.
    const auto pid = stat.loadFileAsString().getIntValue();
    ASSERT_GT (pid, 0);
    ASSERT_GE (fields.size(), 4);
    EXPECT_EQ (fields[3].getIntValue(), pid);

    // Once it has ended, the panel has reaped it: no zombie is left in the process table.
    const auto entry = juce::File ("/proc/" + juce::String (pid));

    // A zombie keeps its /proc entry until its parent reaps it, so the entry going away shows both
    // the end and the reaping.
    for (int i = 0; i < 1000 && entry.exists(); ++i)
        juce::Thread::sleep (10);

    EXPECT_FALSE (entry.exists()) << entry.getChildFile ("stat").loadFileAsString();
}

TEST_F (AudioSettingsLauncherTest, SaysNotOKWhenNoSettingsAreInstalled)
{
    // The folder is empty, so settings programs installed on the machine running the test can't be
    // found.
    const SearchPath path (first.getFile());
    EXPECT_EQ (standardError ([] { EXPECT_FALSE (audioSettingsLauncher::open()); }), "Call Audio Settings: not OK\n");
}
