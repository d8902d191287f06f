#include "app/InstanceClient.h"
#include "app/InstanceLock.h"
#include "app/InstanceServer.h"
#include "app/InstanceSocket.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
/** A user's folders as the panel sees them: the runtime dir while it is there, else a fallback. */
class InstanceServerPlaceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        root.getFile().createDirectory();
        runtime.createDirectory();
        fallback.createDirectory();
        ASSERT_TRUE (server.start());
    }

    void TearDown() override
    {
        if (mounted)
            ::umount2 (runtime.getFullPathName().toRawUTF8(), MNT_DETACH);
    }

    /** Whether a start that looks in the folder now reaches the server, and finds the lock there
        held, waiting for the server to settle. */
    static bool settledIn (const juce::File& folder)
    {
        const auto socket = folder.getChildFile ("instance.sock");

        for (int attempt = 0; attempt < 100; ++attempt, juce::Thread::sleep (50))
            if (isLocked (instanceLockPath (socket)) && sendToRunningInstance (socket, "") == HandOver::delivered)
                return true;

        return false;
    }

    /** Whether this process holds a lock on the file, read from /proc/locks: taking the lock to see
        would keep the server from taking it. */
    static bool isLocked (const juce::File& lock)
    {
        struct stat info {};

        if (::lstat (lock.getFullPathName().toRawUTF8(), &info) != 0)
            return false;

        // "1: FLOCK  ADVISORY  WRITE 1234 fd:01:5678 0 EOF"; JUCE's file reading sees a size of 0 here.
        std::ifstream locks ("/proc/locks");
        std::string number, kind, mode, access, pid, where;

        for (std::string line; std::getline (locks, line);)
            if (std::istringstream (line) >> number >> kind >> mode >> access >> pid >> where && kind == "FLOCK"
                && std::stol (pid) == (long) ::getpid() && where.substr (where.rfind (':') + 1) == std::to_string (info.st_ino))
                return true;

        return false;
    }

    juce::TemporaryFile root;
    juce::File runtime = root.getFile().getChildFile ("runtime");
    juce::File fallback = root.getFile().getChildFile ("fallback");
    bool mounted = false;
    InstanceServer server { [this] (juce::String&)
                            {
                                return std::optional<juce::File> ((runtime.isDirectory() ? runtime : fallback).getChildFile ("instance.sock"));
                            },
                            runtime, {}, [] (const juce::String&) {} };
};
} // namespace

TEST_F (InstanceServerPlaceTest, TheSocketAndTheLockAreMadeAgainWhereAStartLooksNow)
{
    const auto socket = runtime.getChildFile ("instance.sock");
    const auto move = [] (const juce::File& from, const juce::File& to) { return ::rename (from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8()) == 0; };
    // Not juce::File::deleteRecursively, which cannot remove a socket (it takes one for a folder).
    const auto removeRuntime = [&] { return std::filesystem::remove_all (runtime.getFullPathName().toStdString()) > 0; };

    const std::tuple<const char*, std::function<bool()>, juce::File> steps[] {
        { "the socket removed", [&] { return ::unlink (socket.getFullPathName().toRawUTF8()) == 0; }, runtime },
        { "the socket moved away", [&] { return move (socket, root.getFile().getChildFile ("moved.sock")); }, runtime },
        { "the lock removed", [&] { return instanceLockPath (socket).deleteFile(); }, runtime },
        { "the runtime dir removed", removeRuntime, fallback },
        { "the runtime dir made again", [&] { return runtime.createDirectory().wasOk(); }, runtime },
        { "the runtime dir removed and made again at once", [&] { return removeRuntime() && runtime.createDirectory().wasOk(); }, runtime },
        { "the runtime dir moved away", [&] { return move (runtime, root.getFile().getChildFile ("old-runtime")); }, fallback },
    };

    for (const auto& [what, change, expected] : steps)
    {
        SCOPED_TRACE (what);
        ASSERT_TRUE (change());
        ASSERT_TRUE (settledIn (expected));

        if (expected == runtime)
        {
            EXPECT_FALSE (fallback.getChildFile ("instance.sock").exists()) << "the socket left behind stays";
        }
    }
}

TEST_F (InstanceServerPlaceTest, ASocketCoveredByANewMountIsMadeAgainInsideIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to mount";

    // As the next session's runtime dir is mounted where the last one was.
    ASSERT_EQ (::mount ("tmpfs", runtime.getFullPathName().toRawUTF8(), "tmpfs", 0, "mode=0700"), 0);
    mounted = true;
    EXPECT_TRUE (settledIn (runtime));

    ASSERT_EQ (::umount2 (runtime.getFullPathName().toRawUTF8(), MNT_DETACH), 0);
    mounted = false;
    EXPECT_TRUE (settledIn (runtime));
}
