#include "app/InstanceClient.h"
#include "app/InstanceServer.h"
#include "app/InstanceSocket.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
class InstanceServerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (server.start());
    }

    /** Runs the message loop long enough for a delivered message to arrive. */
    juce::StringArray receivedAfterSettling()
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
        return received;
    }

    /** Sends raw bytes as a peer would, without the client's framing. */
    void sendRaw (const void* data, size_t size)
    {
        const int fd = connectToInstance (socketPath);
        ASSERT_GE (fd, 0);
        ASSERT_EQ (::send (fd, data, size, MSG_NOSIGNAL), (ssize_t) size);
        ::close (fd);
    }

    juce::TemporaryFile folder;
    juce::File socketPath = [this] { folder.getFile().createDirectory(); return folder.getFile().getChildFile ("instance.sock"); }();
    juce::StringArray received;
    InstanceServer server { socketPath, [this] (const juce::String& line) { received.add (line); } };
};
} // namespace

TEST_F (InstanceServerTest, DeliversACommandLineOnTheMessageThread)
{
    EXPECT_TRUE (sendToRunningInstance (socketPath, "/defaults"));
    EXPECT_TRUE (sendToRunningInstance (socketPath, ""));
    EXPECT_EQ (receivedAfterSettling(), juce::StringArray ({ "/defaults", "" }));
}

TEST_F (InstanceServerTest, TheSocketIsPrivateToTheUser)
{
    struct stat info {};
    ASSERT_EQ (::stat (socketPath.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_TRUE (S_ISSOCK (info.st_mode));
    EXPECT_EQ (info.st_mode & 0777, 0600u);
}

TEST_F (InstanceServerTest, MalformedAndOversizedMessagesChangeNothing)
{
    const auto tooLong = instanceMessage::encode (juce::String::repeatedString ("x", (int) instanceMessage::maxLength + 1));
    const unsigned char shortByOne[] = { 5, 0, 0, 0, '/', 'i', 'n', 'i' };
    const unsigned char notUtf8[] = { 2, 0, 0, 0, 0xC3, 0x28 };
    const unsigned char embeddedNul[] = { 3, 0, 0, 0, '/', 0, 'x' };
    const unsigned char headerOnly[] = { 9, 0 };

    sendRaw (tooLong.getData(), tooLong.getSize());
    sendRaw (shortByOne, sizeof (shortByOne));
    sendRaw (notUtf8, sizeof (notUtf8));
    sendRaw (embeddedNul, sizeof (embeddedNul));
    sendRaw (headerOnly, sizeof (headerOnly));

    EXPECT_TRUE (receivedAfterSettling().isEmpty());

    // The server still listens afterwards.
    EXPECT_TRUE (sendToRunningInstance (socketPath, "/init"));
    EXPECT_EQ (receivedAfterSettling(), juce::StringArray ({ "/init" }));
}

TEST_F (InstanceServerTest, APeerOfAnotherUserIsNotHeard)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";

    // Let another user reach the socket, so that only the credential check can turn it away.
    ::chmod (folder.getFile().getFullPathName().toRawUTF8(), 0777);
    ::chmod (socketPath.getFullPathName().toRawUTF8(), 0666);

    const auto message = instanceMessage::encode ("/shutdown");
    const pid_t child = ::fork();

    if (child == 0)
    {
        // The server may turn the peer away before its message is out, so only the connect counts.
        const bool dropped = ::setgid (65534) == 0 && ::setuid (65534) == 0;
        const int fd = dropped ? connectToInstance (socketPath) : -1;

        if (fd >= 0)
            ::send (fd, message.getData(), message.getSize(), MSG_NOSIGNAL);

        ::_exit (fd >= 0 ? 0 : 1);
    }

    int status = 0;
    ASSERT_EQ (::waitpid (child, &status, 0), child);
    ASSERT_EQ (WEXITSTATUS (status), 0) << "the other user could not even connect";
    EXPECT_TRUE (receivedAfterSettling().isEmpty());
}

TEST_F (InstanceServerTest, ASlowPeerDoesNotHoldUpTheNext)
{
    const int slow = connectToInstance (socketPath);
    ASSERT_GE (slow, 0);
    const unsigned char partial[] = { 8, 0, 0 };
    ::send (slow, partial, sizeof (partial), MSG_NOSIGNAL);

    EXPECT_TRUE (sendToRunningInstance (socketPath, "/default"));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1600);
    ::close (slow);

    EXPECT_EQ (received, juce::StringArray ({ "/default" }));
}

TEST (InstanceClient, NoListenerMeansNoRunningInstance)
{
    juce::TemporaryFile stale;
    EXPECT_FALSE (sendToRunningInstance (stale.getFile(), "/init"));
}
