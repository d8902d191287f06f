/*
 * Checks when a per-user folder inside a given parent is accepted, created or refused. Each case
 * first puts something, or nothing, at the folder's path; the test then calls privateFolderIn once
 * and compares the answer, the reason given and the modes on disk. A refusal has to leave
 * everything as it was found.
 */
#include "app/InstanceSocket.h"

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
struct FolderCase
{
    // Also becomes the last part of the test's name, so it must be unique and hold just letters,
    // digits and underscores.
    const char* name;
    /** Puts something at the folder's path before the panel looks; false skips the case. */
    std::function<bool (const juce::File& folder, const juce::File& elsewhere)> prepare;
    /** Empty when the folder is to be used; otherwise a part of the reason given. */
    const char* refusal;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo (const FolderCase& folderCase, std::ostream* out)
{
    *out << folderCase.name;
}

bool makeFolder (const juce::File& folder, mode_t mode)
{
    // mkdir applies the umask to its mode, so chmod sets the exact one: under a umask of 077,
    // asking mkdir for 0755 would give 0700.
    return ::mkdir (folder.getFullPathName().toRawUTF8(), 0700) == 0 && ::chmod (folder.getFullPathName().toRawUTF8(), mode) == 0;
}

/** Zero for nothing there. */
mode_t modeOf (const juce::File& path)
{
    struct stat info {};
    // lstat describes a symbolic link itself, not its target. The result includes the file type,
    // so swapping a link for a folder would show as well.
    return ::lstat (path.getFullPathName().toRawUTF8(), &info) == 0 ? info.st_mode : 0;
}

class PrivateFolderTest : public testing::TestWithParam<FolderCase>
{
};
} // namespace

TEST_P (PrivateFolderTest, UsesOnlyAFolderOfOursThatNobodyElseMayUse)
{
    const juce::TemporaryFile scratch;
    const auto parent = scratch.getFile();
    ASSERT_TRUE (parent.createDirectory());
    // Has to match the name privateFolderIn builds; the accepted cases compare the full path.
    const auto folder = parent.getChildFile ("ostrel-" + juce::String ((int) ::geteuid()));
    const auto elsewhere = parent.getChildFile ("elsewhere");
    ASSERT_TRUE (makeFolder (elsewhere, 0700));

    if (! GetParam().prepare (folder, elsewhere))
        GTEST_SKIP() << "needs root to give the folder to another user";

    // Taken after the preparation and before the call, so any difference later comes from the
    // call.
    const auto modeBefore = modeOf (folder);
    juce::String problem;
    const auto used = privateFolderIn (parent, problem);
    const juce::String refusal (GetParam().refusal);

    if (refusal.isEmpty())
    {
        ASSERT_TRUE (used.has_value()) << problem;
        EXPECT_EQ (used->getFullPathName(), folder.getFullPathName());
        // The mask 07777 takes in the setuid, setgid and sticky bits, so none of those may be set
        // either.
        EXPECT_EQ (modeOf (folder) & 07777, (mode_t) 0700);
    }
    else
    {
        EXPECT_FALSE (used.has_value());
        EXPECT_TRUE (problem.contains (folder.getFullPathName()) && problem.contains (refusal)) << problem;
        // Left as found: neither it nor what a link points to is changed.
        EXPECT_EQ (modeOf (folder), modeBefore);
        // chmod follows links, so a mode changed through the link would show up here.
        EXPECT_EQ (modeOf (elsewhere) & 07777, (mode_t) 0700);
    }

    // The false keeps the deletion from following symbolic links.
    parent.deleteRecursively (false);
}

// An empty refusal means the folder is to be used. Mode 0710 gives the group nothing but passage
// and is still refused. The lambda at the end turns each case's name into the test's name.
INSTANTIATE_TEST_SUITE_P (
    Cases, PrivateFolderTest,
    testing::Values (
        FolderCase { "Missing", [] (const juce::File& f, const juce::File&) { return ! f.exists(); }, "" },
        FolderCase { "Ours0700", [] (const juce::File& f, const juce::File&) { return makeFolder (f, 0700); }, "" },
        FolderCase { "Ours0755", [] (const juce::File& f, const juce::File&) { return makeFolder (f, 0755); }, "open to other users (mode 755)" },
        FolderCase { "Ours0710", [] (const juce::File& f, const juce::File&) { return makeFolder (f, 0710); }, "open to other users (mode 710)" },
        FolderCase { "SymlinkToAFolderOfOurs",
                     [] (const juce::File& f, const juce::File& e) { return ::symlink (e.getFullPathName().toRawUTF8(), f.getFullPathName().toRawUTF8()) == 0; },
                     "is a symbolic link" },
        FolderCase { "AFile", [] (const juce::File& f, const juce::File&) { return f.replaceWithText ("x"); }, "is not a folder" },
        FolderCase { "AnotherUsers",
                     [] (const juce::File& f, const juce::File&)
                     { return ::geteuid() == 0 && makeFolder (f, 0700) && ::chown (f.getFullPathName().toRawUTF8(), 65534, 65534) == 0; },
                     "belongs to user 65534" }),
    [] (const testing::TestParamInfo<FolderCase>& param) { return std::string (param.param.name); });
