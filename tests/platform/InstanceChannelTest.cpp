/*
 * Exercises InstanceChannel, through which a later start of the program hands its command line
 * over a Unix domain socket to the instance already running. A test builds a channel under a fresh
 * name and calls listen with a receiver from ReceivedLines. It then sends lines and waits for them
 * to arrive on the listener's thread. Other tests check the socket file: its removal when the
 * listener ends, its replacement after a crash, its permissions and name, and that another
 * instance's socket or a user's file at that path is left alone.
 */
#include "platform/FileDescriptor.h"
#include "platform/InstanceChannel.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
using platform::InstanceChannel;

// A name of this test's own, so that no running program and no other test
// is reached.
juce::String makeChannelName()
{
    return "pelto-test-" + juce::Uuid().toString();
}

// What a listener received, and on which thread.
class ReceivedLines
{
public:
    // The returned function keeps a raw this, so a ReceivedLines must outlive the listener holding
    // it; each test declares it before the listener, so it is destroyed after.
    platform::InstanceChannelListener::Receiver receiver()
    {
        return [this] (const juce::String& commandLine)
        {
            const std::lock_guard<std::mutex> guard (lock);
            lines.add (commandLine);
            threads.push_back (std::this_thread::get_id());
            // Wakes waitFor, which checks the count again under the same lock.
            changed.notify_all();
        };
    }

    // The lines once that many have come; the limit only bounds a broken
    // test.
    juce::StringArray waitFor (int count)
    {
        std::unique_lock<std::mutex> guard (lock);
        // Returns after 10 s with whatever has arrived, so a lost line fails the comparison
        // instead of hanging the suite.
        changed.wait_for (guard, std::chrono::seconds (10), [this, count] { return lines.size() >= count; });
        return lines;
    }

    std::vector<std::thread::id> receivingThreads() const
    {
        const std::lock_guard<std::mutex> guard (lock);
        return threads;
    }

private:
    // mutable so that the const receivingThreads can still lock it.
    mutable std::mutex lock;
    std::condition_variable changed;
    juce::StringArray lines;
    std::vector<std::thread::id> threads;
};

struct CommandLineCase
{
    const char* name;
    juce::String commandLine;
};

void PrintTo (const CommandLineCase& c, std::ostream* os)
{
    *os << c.name;
}

class InstanceChannelDeliveryTest : public ::testing::TestWithParam<CommandLineCase>
{
};

TEST_P (InstanceChannelDeliveryTest, TheListenerGetsTheLineAsItWasSentOnItsOwnThread)
{
    const InstanceChannel channel (makeChannelName());
    ReceivedLines received;
    const auto listener = channel.listen (received.receiver());
    // listen gives back a handle whose destruction stops listening, or nullptr when it cannot take
    // the channel.
    ASSERT_NE (listener, nullptr);

    const auto& commandLine = GetParam().commandLine;
    ASSERT_TRUE (channel.send (commandLine));

    // Compared whole, so even the empty line must arrive as one empty entry, and non-ASCII text
    // must arrive unchanged.
    EXPECT_EQ (received.waitFor (1), juce::StringArray { commandLine });
    ASSERT_EQ (received.receivingThreads().size(), 1u);
    // The receiver must run on a thread of the listener's, not on the one that called send.
    EXPECT_NE (received.receivingThreads().front(), std::this_thread::get_id());
}

INSTANTIATE_TEST_SUITE_P (
    Lines, InstanceChannelDeliveryTest,
    ::testing::Values (CommandLineCase { "Empty", {} },
                       CommandLineCase { "OneFile", "SawOsc.wobtalunit" },
                       CommandLineCase { "BlanksAndQuotes", "-NSDocumentRevisionsDebugMode YES \"My Units/Saw Osc.wobtalunit\" -x" },
                       CommandLineCase { "NotAscii", juce::String::fromUTF8 ("\"ノコギリ 波.wobtalunit\"") },
                       CommandLineCase { "LongerThanOneRead", juce::String::repeatedString ("\"Unit Folder/Unit.bexnunit\" ", 1000) }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (InstanceChannel, LaterStartsAreDeliveredOneAfterTheOther)
{
    const InstanceChannel channel (makeChannelName());
    ReceivedLines received;
    const auto listener = channel.listen (received.receiver());
    ASSERT_NE (listener, nullptr);

    const juce::StringArray commandLines { "first.wobtalunit", "second.wobtalunit", "-x" };

    for (const auto& commandLine : commandLines)
        ASSERT_TRUE (channel.send (commandLine));

    // Order is kept: three sends give the three lines in the order sent.
    EXPECT_EQ (received.waitFor (commandLines.size()), commandLines);
}

TEST (InstanceChannel, WithNoRunningInstanceTheSenderSaysSo)
{
    // Nothing listens under this fresh name, so send returns false.
    EXPECT_FALSE (InstanceChannel (makeChannelName()).send ("unit.wobtalunit"));
}

TEST (InstanceChannel, AnInstanceThatEndedNoLongerListensAndLeavesNoSocketFile)
{
    const InstanceChannel channel (makeChannelName());
    ReceivedLines received;
    auto listener = channel.listen (received.receiver());
    ASSERT_NE (listener, nullptr);
    ASSERT_TRUE (channel.getSocketFile().exists());

    // Destroying the handle removes the socket file, so the later send finds nothing to connect
    // to.
    listener.reset();

    EXPECT_FALSE (channel.getSocketFile().exists());
    EXPECT_FALSE (channel.send ("unit.wobtalunit"));
}

TEST (InstanceChannel, ASocketLeftBehindByAnInstanceThatCrashedIsReplaced)
{
    const InstanceChannel channel (makeChannelName());
    {
        // Bound and closed without being removed, as by a crash.
        const platform::FileDescriptor crashed (::socket (AF_UNIX, SOCK_STREAM, 0));
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strncpy (address.sun_path, channel.getSocketFile().getFullPathName().toRawUTF8(), sizeof (address.sun_path) - 1);
        // bind creates the socket file; leaving the block closes the descriptor but leaves the
        // file, on which nothing accepts.
        ASSERT_EQ (::bind (crashed.get(), reinterpret_cast<const sockaddr*> (&address), sizeof (address)), 0);
    }
    // Connecting to that stale file fails, so send reports no running instance.
    EXPECT_FALSE (channel.send ("unit.wobtalunit"));

    ReceivedLines received;
    // listen must find that the stale socket refuses connections and replace it, instead of giving
    // up as it does for a live one.
    const auto listener = channel.listen (received.receiver());
    ASSERT_NE (listener, nullptr);

    ASSERT_TRUE (channel.send ("unit.wobtalunit"));
    EXPECT_EQ (received.waitFor (1), juce::StringArray { "unit.wobtalunit" });
}

// Two instances past JUCE's lock, as with a /var/tmp of their own: the
// second neither takes the first's channel nor, when it ends, its socket.
TEST (InstanceChannel, AnotherInstancesChannelIsLeftToIt)
{
    const InstanceChannel channel (makeChannelName());
    ReceivedLines first;
    const auto listener = channel.listen (first.receiver());
    ASSERT_NE (listener, nullptr);

    ReceivedLines second;
    // The second listen finds a live listener, so it returns nullptr and leaves the socket alone.
    // Its probe connection reaches the first receiver as an empty line, which is why two lines are
    // awaited.
    EXPECT_EQ (channel.listen (second.receiver()), nullptr);

    ASSERT_TRUE (channel.send ("unit.wobtalunit"));
    EXPECT_EQ (first.waitFor (2), (juce::StringArray { "", "unit.wobtalunit" })) << "the check itself connects once";
}

TEST (InstanceChannel, AnInstanceThatEndsLeavesASocketPutInPlaceOfItsOwn)
{
    const InstanceChannel channel (makeChannelName());
    ReceivedLines first;
    auto firstListener = channel.listen (first.receiver());
    ASSERT_NE (firstListener, nullptr);
    // Removing the path while first still listens lets a second listener create a new socket
    // there.
    ASSERT_EQ (::unlink (channel.getSocketFile().getFullPathName().toRawUTF8()), 0);

    ReceivedLines second;
    const auto secondListener = channel.listen (second.receiver());
    ASSERT_NE (secondListener, nullptr);
    // Ending the first must not unlink the path, since the socket now there is the second's;
    // otherwise the send below would fail.
    firstListener.reset();

    ASSERT_TRUE (channel.send ("unit.wobtalunit"));
    EXPECT_EQ (second.waitFor (1), juce::StringArray { "unit.wobtalunit" });
}

TEST (InstanceChannel, SomethingElseAtItsPathIsLeftAlone)
{
    const InstanceChannel channel (makeChannelName());
    // A regular file at the socket path: listen refuses it and keeps its contents, so the test
    // deletes it itself.
    ASSERT_TRUE (channel.getSocketFile().replaceWithText ("the user's own"));

    ReceivedLines received;
    EXPECT_EQ (channel.listen (received.receiver()), nullptr);

    EXPECT_EQ (channel.getSocketFile().loadFileAsString(), "the user's own");
    channel.getSocketFile().deleteFile();
}

TEST (InstanceChannel, OnlyTheUserMayConnect)
{
    const InstanceChannel channel (makeChannelName());
    ReceivedLines received;
    const auto listener = channel.listen (received.receiver());
    ASSERT_NE (listener, nullptr);

    struct stat status {};
    ASSERT_EQ (::stat (channel.getSocketFile().getFullPathName().toRawUTF8(), &status), 0);
    EXPECT_TRUE (S_ISSOCK (status.st_mode));
    // Only the owner's read and write bits are set, so other users cannot connect.
    EXPECT_EQ (status.st_mode & 0777, 0600u);
}

TEST (InstanceChannel, IsNamedAfterTheProgramAndTheUser)
{
    const auto file = InstanceChannel ("Vorami Pelto digital Vazuzeded").getSocketFile();

    // The user id in the name gives each user a channel of their own.
    EXPECT_EQ (file.getFileName(), "Vorami Pelto digital Vazuzeded-" + juce::String (::getuid()));
}
}

namespace
{
// A later start whose command line is not UTF-8 (a file name in Shift-JIS
// or Latin-1): the running instance gets text it can read, and keeps
// listening.
TEST (InstanceChannel, ALineThatIsNotUtf8ReachesTheListenerAsText)
{
    const InstanceChannel channel (makeChannelName());
    ReceivedLines received;
    const auto listener = channel.listen (received.receiver());
    ASSERT_NE (listener, nullptr);

    {
        const platform::FileDescriptor start (::socket (AF_UNIX, SOCK_STREAM, 0));
        ASSERT_TRUE (start.isValid());
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const auto path = channel.getSocketFile().getFullPathName().toStdString();
        // No terminator is copied; the zeroed address supplies one, which holds only while the
        // path is shorter than sun_path.
        std::memcpy (address.sun_path, path.c_str(), path.size());
        ASSERT_EQ (::connect (start.get(), reinterpret_cast<const sockaddr*> (&address), sizeof (address)), 0);

        // Not valid UTF-8, including the overlong two-byte form c0 80.
        const std::string line = "\"Voil\xe0\" \x83\x68\x83\x80 \xc0\x80";
        ASSERT_EQ (::write (start.get(), line.data(), line.size()), static_cast<ssize_t> (line.size()));
    }

    // An ordinary send that still arrives shows the bad line did not stop the listener.
    ASSERT_TRUE (channel.send ("unit.wobtalunit"));

    const auto lines = received.waitFor (2);
    ASSERT_EQ (lines.size(), 2);
    // Each byte that does not fit UTF-8 becomes its own U+FFFD: one for e0, one before h, and two
    // each for 83 80 and c0 80.
    EXPECT_EQ (lines[0], juce::String::fromUTF8 ("\"Voil\xef\xbf\xbd\" \xef\xbf\xbdh\xef\xbf\xbd\xef\xbf\xbd \xef\xbf\xbd\xef\xbf\xbd"));
    // Equal lengths mean no zero byte sits inside the text, so c0 80 was not turned into a NUL.
    EXPECT_EQ (lines[0].getNumBytesAsUTF8(), std::strlen (lines[0].toRawUTF8()));
    EXPECT_EQ (lines[1], "unit.wobtalunit");
}
}
