/*
 * Checks what PanelSettingsFile does when its file or folder cannot be written: the old contents
 * stay, the problem goes to the callback, and the new values are kept in memory for a later
 * attempt. Each test sets up the obstacle on disk in a temporary place, changes a value, then
 * saves or destroys the settings and compares what was told and what the disk holds.
 */
#include "runtime/PanelSettingsFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
int permissions (const juce::File& file)
{
    struct stat info {};
    // The mask drops the file type bits and keeps the mode bits. -1 equals no mode, so a missing
    // file fails the comparison.
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? (int) (info.st_mode & 07777) : -1;
}

class PanelSettingsFileTest : public testing::Test
{
protected:
    juce::TemporaryFile folder;
    juce::File file = folder.getFile().getChildFile ("Ostrel").getChildFile ("Ostrel.settings");
    std::vector<juce::String> problems;

    std::unique_ptr<PanelSettingsFile> openSettings()
    {
        return std::make_unique<PanelSettingsFile> (file, [this] (const juce::String& p) { problems.push_back (p); });
    }

    /** What the file holds now, read as another start of the panel would. */
    juce::PropertiesFile reread() const { return juce::PropertiesFile (file, {}); }

    void writeFile (const juce::String& text, int mode) const
    {
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText (text));
        // The mode is set last, so it applies to the file as finally written.
        ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), (mode_t) mode), 0);
    }

    // The folder may have contents, which TemporaryFile's own cleanup does not remove.
    ~PanelSettingsFileTest() override { folder.getFile().deleteRecursively(); }
};

TEST_F (PanelSettingsFileTest, AReadOnlyFileIsLeftAsItIsSaidOnceAndSavedWhenWritableAgain)
{
    const juce::String before ("<PROPERTIES><VALUE name=\"input_select\" val=\"2\"/></PROPERTIES>");
    writeFile (before, 0444);
    auto settings = openSettings();

    testing::internal::CaptureStderr();
    settings->values().setValue ("input_select", 1);
    EXPECT_FALSE (settings->saveNow());
    // Changes a second value so that there is something new to save; this attempt fails for the
    // same reason and must add no second message.
    settings->values().setValue ("phantom_power", juce::var (0));
    EXPECT_FALSE (settings->saveNow());
    const auto told = testing::internal::GetCapturedStderr();

    EXPECT_EQ (problems, (std::vector<juce::String> { "the file is read-only" }));
    EXPECT_EQ (told, "Ostrel: cannot save the settings to " + file.getFullPathName().toStdString()
                         + ": the file is read-only; they are kept while the panel runs and saved as soon as that works\n");
    EXPECT_EQ (file.loadFileAsString(), before);
    EXPECT_EQ (permissions (file), 0444);

    // 0640 differs from the usual mode of a new file, so finding it after the save proves that it
    // was carried over.
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0640), 0);
    testing::internal::CaptureStderr();
    EXPECT_TRUE (settings->saveNow());
    testing::internal::GetCapturedStderr();

    EXPECT_EQ (problems.back(), juce::String());
    EXPECT_EQ (reread().getIntValue ("input_select", -1), 1);
    EXPECT_EQ (permissions (file), 0640) << "a replaced file keeps its permissions";
}

TEST_F (PanelSettingsFileTest, WhatCannotBeSavedIsNotWrittenWhenTheSettingsGo)
{
    const juce::String before ("<PROPERTIES/>");
    writeFile (before, 0400);
    auto settings = openSettings();
    settings->values().setValue ("input_select", 3);

    testing::internal::CaptureStderr();
    // Destroying the settings is what attempts the save here, so the one problem noted comes from
    // that.
    settings.reset();
    testing::internal::GetCapturedStderr();

    EXPECT_EQ (problems.size(), 1u);
    EXPECT_EQ (file.loadFileAsString(), before);
    EXPECT_EQ (permissions (file), 0400);
}

TEST_F (PanelSettingsFileTest, AFolderThatCannotBeMadeIsSaid)
{
    // A plain file takes the place of the temporary folder, so no folder can be created beneath
    // it.
    ASSERT_TRUE (folder.getFile().replaceWithText ("a file where the folder would be"));
    auto settings = openSettings();
    settings->values().setValue ("input_select", 3);

    testing::internal::CaptureStderr();
    EXPECT_FALSE (settings->saveNow());
    testing::internal::GetCapturedStderr();

    EXPECT_EQ (problems, (std::vector<juce::String> { "its folder cannot be created" }));
    folder.getFile().deleteFile();
}
} // namespace
