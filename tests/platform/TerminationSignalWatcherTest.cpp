/*
 * Checks TerminationSignalWatcher on SIGTERM, SIGHUP and SIGINT. While the watcher lives, a signal
 * raised in the process reaches the receiver callback on a thread other than the one that raised
 * it. Once the watcher is destroyed, the handler installed before it is back. After
 * ignoreAfterwards(), the signal is left at SIG_IGN. The last two tests put each signal's original
 * disposition back with sigaction, so that later tests and the test runner keep their own
 * handling.
 */
#include "platform/TerminationSignalWatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <string>

namespace
{
using platform::TerminationSignalWatcher;

struct WatchedSignal
{
    const char* name;
    int number;
};

void PrintTo (const WatchedSignal& signal, std::ostream* os)
{
    *os << signal.name;
}

// Global because a plain signal handler receives only the signal number; atomic because the
// handler writes it.
std::atomic<int> signalsCaughtBefore { 0 };

void countSignal (int)
{
    ++signalsCaughtBefore;
}

class TerminationSignalWatcherTest : public ::testing::TestWithParam<WatchedSignal>
{
};

// Raised in this process: without the watcher the test program would end.
TEST_P (TerminationSignalWatcherTest, HandsTheSignalToTheReceiverOnItsThread)
{
    juce::WaitableEvent received;
    std::atomic<int> number { 0 };
    std::atomic<bool> onWatcherThread { false };
    const auto testThread = juce::Thread::getCurrentThreadId();

    // The receiver writes only atomics and then signals the event; the test thread reads them only
    // after the wait succeeds.
    TerminationSignalWatcher watcher ([&] (int signalNumber)
    {
        number = signalNumber;
        // Compared with the id taken before the watcher was made, so true means the receiver ran
        // on some other thread.
        onWatcherThread = juce::Thread::getCurrentThreadId() != testThread;
        received.signal();
    });
    ASSERT_TRUE (watcher.isWatching());

    ASSERT_EQ (std::raise (GetParam().number), 0);

    // A bound for a lost signal, not a measured time.
    ASSERT_TRUE (received.wait (10000));
    EXPECT_EQ (number, GetParam().number);
    EXPECT_TRUE (onWatcherThread);
}

TEST_P (TerminationSignalWatcherTest, PutsThePreviousHandlerBack)
{
    // Installed before the watcher is constructed, so that this counting handler is the previous
    // handler the watcher must put back.
    struct sigaction counting {};
    counting.sa_handler = countSignal;
    sigemptyset (&counting.sa_mask);
    struct sigaction original {};
    ASSERT_EQ (::sigaction (GetParam().number, &counting, &original), 0);

    {
        TerminationSignalWatcher watcher ([] (int) {});
        ASSERT_TRUE (watcher.isWatching());
    }

    // Reset after the watcher is gone, so that only a signal caught by the restored handler
    // counts; exactly one is expected.
    signalsCaughtBefore = 0;
    ASSERT_EQ (std::raise (GetParam().number), 0);
    EXPECT_EQ (signalsCaughtBefore, 1);

    ::sigaction (GetParam().number, &original, nullptr);
}

// A quit under way: a further signal after the watcher has gone leaves the
// process running, whatever handling the signal had before.
TEST_P (TerminationSignalWatcherTest, AskedToIgnoreAfterwardsLeavesTheSignalIgnored)
{
    struct sigaction original {};
    ASSERT_EQ (::sigaction (GetParam().number, nullptr, &original), 0);

    {
        TerminationSignalWatcher watcher ([] (int) {});
        ASSERT_TRUE (watcher.isWatching());
        watcher.ignoreAfterwards();
    }

    struct sigaction after {};
    ASSERT_EQ (::sigaction (GetParam().number, nullptr, &after), 0);
    // The disposition is read before raising, so a failure shows up as a wrong handler rather than
    // as the process ending.
    EXPECT_EQ (after.sa_handler, SIG_IGN);
    ASSERT_EQ (std::raise (GetParam().number), 0);

    ::sigaction (GetParam().number, &original, nullptr);
}

INSTANTIATE_TEST_SUITE_P (Signals, TerminationSignalWatcherTest,
                          ::testing::Values (WatchedSignal { "SIGTERM", SIGTERM }, WatchedSignal { "SIGHUP", SIGHUP },
                                             WatchedSignal { "SIGINT", SIGINT }),
                          [] (const auto& info) { return std::string (info.param.name); });
}
