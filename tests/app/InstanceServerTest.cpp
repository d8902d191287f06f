/*
 * Checks how a command line is handed from one process to another over a Unix stream socket. The
 * fixture starts a server on a socket in a temporary folder; the tests send to it through the
 * client or as raw bytes, run the message loop, and compare the lines the server's callback has
 * collected. The tests occupy the message thread themselves, so a line can show up only after the
 * loop has run. The last two tests do without the fixture: one plays a listener that never
 * acknowledges, the other puts various things at the path before a server starts.
 */
#include "app/InstanceClient.h"
#include "app/InstanceServer.h"
#include "app/InstanceSocket.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
/** A server whose socket is always at the path. */
InstanceServer::Locate at (const juce::File& path)
{
    // The lambda keeps its own copy of the path, since it is called after this function has
    // returned. The string parameter is left untouched because locating never fails here.
    return [path] (juce::String&) { return std::optional<juce::File> (path); };
}

/** A socket bound at the path, not listening yet. */
int boundSocket (const juce::File& path)
{
    // The caller owns the descriptor. Closing it does not remove the socket's file, which the
    // start-up test relies on.
    const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // Cuts a path longer than sun_path, terminator included, so the temporary folder's path has to
    // be short.
    path.getFullPathName().copyToUTF8 (address.sun_path, sizeof (address.sun_path));
    // An EXPECT, because an ASSERT returns without a value and so cannot be used in a function
    // that returns one.
    EXPECT_EQ (::bind (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)), 0);
    return fd;
}

class InstanceServerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so no test runs against a
        // server that did not start.
        ASSERT_TRUE (server.start());
    }

    /** Runs the message loop long enough for a delivered message to arrive. */
    juce::StringArray receivedAfterSettling()
    {
        // Lines pile up in received over a whole test: a second call returns the earlier lines as
        // well as the new ones.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
        return received;
    }

    /** Sends raw bytes as a peer would, without the client's framing. */
    void sendRaw (const void* data, size_t size)
    {
        // A failed ASSERT leaves this helper but not the test that called it.
        const int fd = connectToInstance (socketPath);
        ASSERT_GE (fd, 0);
        // MSG_NOSIGNAL turns a write to a closed connection into an error result; otherwise
        // SIGPIPE would end the whole test process.
        ASSERT_EQ (::send (fd, data, size, MSG_NOSIGNAL), (ssize_t) size);
        ::close (fd);
    }

    // The order of these members matters. The folder is set up before the path inside it, and
    // received before the server whose callback appends to it; destruction runs the other way, so
    // the server goes first.
    juce::TemporaryFile folder;
    // A TemporaryFile merely picks a name, so the folder is created here, before the server binds
    // a socket in it.
    juce::File socketPath = [this] { folder.getFile().createDirectory(); return folder.getFile().getChildFile ("instance.sock"); }();
    juce::StringArray received;
    InstanceServer server { at (socketPath), {}, {}, [this] (const juce::String& line) { received.add (line); } };
};
} // namespace

TEST_F (InstanceServerTest, DeliversACommandLineOnTheMessageThread)
{
    EXPECT_EQ (sendToRunningInstance (socketPath, "/defaults"), HandOver::delivered);
    // An empty command line is a message too and has to arrive as an empty string, not vanish.
    EXPECT_EQ (sendToRunningInstance (socketPath, ""), HandOver::delivered);
    EXPECT_EQ (receivedAfterSettling(), juce::StringArray ({ "/defaults", "" }));
}

TEST_F (InstanceServerTest, TheSocketIsPrivateToTheUser)
{
    struct stat info {};
    ASSERT_EQ (::stat (socketPath.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_TRUE (S_ISSOCK (info.st_mode));
    // The mask drops the file type. On Linux connecting needs write permission on the socket, so
    // 0600 keeps other ordinary users out.
    EXPECT_EQ (info.st_mode & 0777, 0600u);
}

TEST_F (InstanceServerTest, MalformedAndOversizedMessagesChangeNothing)
{
    // One character over the limit and otherwise well formed, so its length is the one reason to
    // reject it.
    const auto tooLong = instanceMessage::encode (juce::String::repeatedString ("x", (int) instanceMessage::maxLength + 1));
    // The first four bytes give the length, lowest byte first: five are announced here, four
    // follow, and then the connection closes.
    const unsigned char shortByOne[] = { 5, 0, 0, 0, '/', 'i', 'n', 'i' };
    // The length is right, but 0xC3 needs a continuation byte from 0x80 to 0xBF after it, and 0x28
    // is none.
    const unsigned char notUtf8[] = { 2, 0, 0, 0, 0xC3, 0x28 };
    // Three bytes, as announced; read as a C string it would pass for a plain "/".
    const unsigned char embeddedNul[] = { 3, 0, 0, 0, '/', 0, 'x' };
    // Ends after two of the four length bytes.
    const unsigned char headerOnly[] = { 9, 0 };

    sendRaw (tooLong.getData(), tooLong.getSize());
    sendRaw (shortByOne, sizeof (shortByOne));
    sendRaw (notUtf8, sizeof (notUtf8));
    sendRaw (embeddedNul, sizeof (embeddedNul));
    sendRaw (headerOnly, sizeof (headerOnly));

    EXPECT_TRUE (receivedAfterSettling().isEmpty());

    // The server still listens afterwards.
    EXPECT_EQ (sendToRunningInstance (socketPath, "/init"), HandOver::delivered);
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

    // The child leaves through _exit, so the fixture's destructors run in the parent alone. Its
    // exit code is 1 if it could not connect, 0 if the client reported another user, and 2 for any
    // other answer. It gives up the group before the user, because without root it could no longer
    // change its group.
    if (child == 0)
    {
        // The server may turn the peer away before its message is out, so only the connect counts.
        // The other user's own client does not even send: the listener is not its user's.
        const bool dropped = ::setgid (65534) == 0 && ::setuid (65534) == 0;
        // If the privileges were not dropped this stays -1 and the child ends with 1, instead of
        // testing as root.
        const int fd = dropped ? connectToInstance (socketPath) : -1;

        if (fd >= 0)
            ::send (fd, message.getData(), message.getSize(), MSG_NOSIGNAL);

        const bool toldOtherUser = sendToRunningInstance (socketPath, "/shutdown") == HandOver::otherUser;
        ::_exit (fd < 0 ? 1 : toldOtherUser ? 0 : 2);
    }

    int status = 0;
    ASSERT_EQ (::waitpid (child, &status, 0), child);
    ASSERT_NE (WEXITSTATUS (status), 1) << "the other user could not even connect";
    EXPECT_EQ (WEXITSTATUS (status), 0) << "the other user's hand-over was not reported as refused";
    // The raw message was well formed, so its absence comes down to who sent it.
    EXPECT_TRUE (receivedAfterSettling().isEmpty());
}

TEST_F (InstanceServerTest, ASlowPeerDoesNotHoldUpTheNext)
{
    const int slow = connectToInstance (socketPath);
    ASSERT_GE (slow, 0);
    // Three of the four length bytes and then silence on an open connection, so the server cannot
    // yet know how long the message is.
    const unsigned char partial[] = { 8, 0, 0 };
    ::send (slow, partial, sizeof (partial), MSG_NOSIGNAL);

    EXPECT_EQ (sendToRunningInstance (socketPath, "/default"), HandOver::delivered);
    // Long enough for a line wrongly made from the partial message to turn up beside "/default".
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1600);
    ::close (slow);

    EXPECT_EQ (received, juce::StringArray ({ "/default" }));
}

TEST (InstanceClient, OnlyAnAcknowledgedMessageCountsAsDelivered)
{
    juce::TemporaryFile folder;
    folder.getFile().createDirectory();
    const auto path = folder.getFile().getChildFile ("instance.sock");
    EXPECT_EQ (sendToRunningInstance (path, "/init"), HandOver::noInstance);

    // A listener that takes the connection and closes it without a word, as one that turns a peer
    // away does.
    const int listener = boundSocket (path);
    ASSERT_EQ (::listen (listener, 4), 0);

    // The client call below blocks this thread, so the listener's side needs a thread of its own.
    std::thread silent ([listener]
    {
        const int connection = ::accept (listener, nullptr, nullptr);
        char buffer[64];
        // Reads until the client has finished sending (recv gives 0) or an error occurs, so no
        // unread data is left when the connection closes.
        while (::recv (connection, buffer, sizeof (buffer), 0) > 0) {}
        ::close (connection);
    });

    EXPECT_EQ (sendToRunningInstance (path, "/shutdown"), HandOver::refused);
    silent.join();
    ::close (listener);
}

TEST (InstanceServerStart, ClearsWhatAnEarlierRunLeftAtThePathButNotALiveSocket)
{
    juce::TemporaryFile folder;
    folder.getFile().createDirectory();
    const auto path = folder.getFile().getChildFile ("instance.sock");
    const auto name = path.getFullPathName();
    const auto nothing = [] (const juce::String&) {};

    // Every entry needs the path to be free, so each round also depends on the previous round's
    // server having removed its socket when it was destroyed.
    const std::pair<const char*, std::function<void()>> leftovers[] {
        { "a socket nobody listens on", [&] { const int fd = boundSocket (path); ::close (fd); } },
        { "a file", [&] { path.replaceWithText ("stray"); } },
        { "an empty folder", [&] { path.createDirectory(); } },
        { "a dangling symbolic link", [&] { ::symlink ("/nonexistent/target", name.toRawUTF8()); } },
    };

    for (const auto& [what, leave] : leftovers)
    {
        SCOPED_TRACE (what);
        leave();
        juce::StringArray received;
        InstanceServer server (at (path), {}, {}, [&] (const juce::String& line) { received.add (line); });
        ASSERT_TRUE (server.start());
        EXPECT_EQ (sendToRunningInstance (path, "/defaults"), HandOver::delivered);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
        EXPECT_EQ (received, juce::StringArray ({ "/defaults" }));
    }

    // Someone else's, which the server neither takes over nor removes.
    const int live = boundSocket (path);
    // Listening is what makes this socket live; the first leftover above was merely bound.
    ASSERT_EQ (::listen (live, 4), 0);
    InstanceServer second (at (path), {}, {}, nothing);
    EXPECT_FALSE (second.start());
    // The kernel completes the connection from the listen backlog, so nobody has to call accept.
    const int reached = connectToInstance (path);
    EXPECT_GE (reached, 0) << "the other socket was removed";
    ::close (reached);
    ::close (live);
}
