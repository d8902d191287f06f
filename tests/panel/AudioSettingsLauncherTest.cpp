#include "panel/AudioSettingsLauncher.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
class AudioSettingsLauncherTest : public testing::Test
{
protected:
    void SetUp() override
    {
        first.getFile().createDirectory();
        second.getFile().createDirectory();
    }

    void TearDown() override
    {
        first.getFile().deleteRecursively();
        second.getFile().deleteRecursively();
    }

    static void install (const juce::TemporaryFile& folder, const char* program, bool executable = true)
    {
        const auto file = folder.getFile().getChildFile (program);
        file.replaceWithText ("#!/bin/sh\n");
        ::chmod (file.getFullPathName().toRawUTF8(), executable ? 0755 : 0644);
    }

    juce::StringArray folders() const
    {
        return { "relative/bin", first.getFile().getFullPathName(), second.getFile().getFullPathName() };
    }

    juce::TemporaryFile first, second;
};
} // namespace

TEST_F (AudioSettingsLauncherTest, TakesTheFirstInstalledCandidateInItsOrder)
{
    EXPECT_TRUE (audioSettingsLauncher::findCommand (folders()).isEmpty());

    install (second, "kcmshell5");
    EXPECT_EQ (audioSettingsLauncher::findCommand (folders()),
               juce::StringArray (second.getFile().getChildFile ("kcmshell5").getFullPathName(), "kcm_pulseaudio"));

    install (first, "gnome-control-center");
    EXPECT_EQ (audioSettingsLauncher::findCommand (folders()),
               juce::StringArray (first.getFile().getChildFile ("gnome-control-center").getFullPathName(), "sound"));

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
    const auto marker = juce::File::createTempFile ("started");
    EXPECT_TRUE (audioSettingsLauncher::startDetached ({ "/bin/sh", "-c", "touch " + marker.getFullPathName().quoted ('\'') }));

    for (int i = 0; i < 200 && ! marker.existsAsFile(); ++i)
        juce::Thread::sleep (10);

    EXPECT_TRUE (marker.existsAsFile());
    marker.deleteFile();

    EXPECT_FALSE (audioSettingsLauncher::startDetached ({ "/nonexistent/sound-settings" }));
    EXPECT_FALSE (audioSettingsLauncher::startDetached ({}));
}

namespace
{
pid_t launcherPid = 0;

/** fork() as the system gives it to the panel, failing as it does at the process limit in the
    launcher's middle process. */
pid_t forkFailingInChildren()
{
    if (::getpid() != launcherPid)
    {
        errno = EAGAIN;
        return -1;
    }

    return ::fork();
}
} // namespace

TEST (AudioSettingsLauncher, AFailedForkInTheMiddleProcessIsNoStart)
{
    launcherPid = ::getpid();
    const auto marker = juce::File::createTempFile ("started");

    EXPECT_FALSE (audioSettingsLauncher::startDetached ({ "/bin/sh", "-c", "touch " + marker.getFullPathName().quoted ('\'') },
                                                       forkFailingInChildren));
    juce::Thread::sleep (200);
    EXPECT_FALSE (marker.existsAsFile());
    marker.deleteFile();
}
