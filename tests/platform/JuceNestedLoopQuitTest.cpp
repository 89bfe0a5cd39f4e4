// JUCE's Linux message loop as this build compiles it: a quit made right
// after a nested loop (a modal dialog run from a callback) has returned ends
// the loop at once, whatever kind of callback ran the nested loop. JUCE as
// shipped kept one list of callbacks for every dispatch, which the nested
// loop's dispatches emptied: the dispatch that had delivered the quit then
// reported that it had delivered nothing and went back to sleep, with every
// later message refused because a quit had been posted.

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace
{
// The message loop runs to its end once per process: each case runs in a
// child, which this same test starts with this variable set.
constexpr const char* childVariable = "PELTO_NESTED_LOOP_QUIT_CHILD";

// What a modal dialog's loop does, then the quit its answer leads to.
void runNestedLoopThenQuit()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    juce::MessageManager::getInstance()->stopDispatchLoop();
}

// A pipe made readable, whose callback on the event loop runs the nested
// loop: as the X connection's does for a key or a close from the window
// manager.
void fromADescriptorCallback()
{
    std::array<int, 2> ends {};
    ASSERT_EQ (::pipe2 (ends.data(), O_CLOEXEC), 0);

    juce::LinuxEventLoop::registerFdCallback (ends[0], [] (int descriptor)
    {
        char byte = 0;
        [[maybe_unused]] const auto got = ::read (descriptor, &byte, 1);
        runNestedLoopThenQuit();
    });

    ASSERT_EQ (::write (ends[1], "x", 1), 1);
}

// As a signal from the desktop reaches the program.
void fromAMessage()
{
    juce::MessageManager::callAsync (runNestedLoopThenQuit);
}

void fromATimer()
{
    juce::Timer::callAfterDelay (1, runNestedLoopThenQuit);
}

struct NestedLoopCase
{
    const char* name;
    void (*start)();
};

void PrintTo (const NestedLoopCase& c, std::ostream* os)
{
    *os << c.name;
}

class NestedLoopQuitTest : public ::testing::TestWithParam<NestedLoopCase>
{
};

TEST_P (NestedLoopQuitTest, TheMessageLoopEndsAtOnce)
{
    if (std::getenv (childVariable) != nullptr)
    {
        GetParam().start();
        juce::MessageManager::getInstance()->runDispatchLoop();
        return;
    }

    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const auto filter = std::string ("--gtest_filter=") + test->test_suite_name() + "." + test->name();

    ::setenv (childVariable, "1", 1);
    juce::ChildProcess child;
    const auto started = child.start (juce::StringArray { juce::File ("/proc/self/exe").getLinkedTarget().getFullPathName(), filter },
                                      juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr);
    ::unsetenv (childVariable);
    ASSERT_TRUE (started);

    // A bound for a hung loop, not a measured time.
    const auto ended = child.waitForProcessToFinish (20000);

    if (! ended)
        child.kill();

    const auto output = child.readAllProcessOutput();
    EXPECT_TRUE (ended) << "the message loop did not end after the quit\n" << output;
    EXPECT_EQ (child.getExitCode(), 0u) << output;
}

INSTANTIATE_TEST_SUITE_P (Callbacks, NestedLoopQuitTest,
                          ::testing::Values (NestedLoopCase { "Message", &fromAMessage },
                                             NestedLoopCase { "Timer", &fromATimer },
                                             NestedLoopCase { "Descriptor", &fromADescriptorCallback }),
                          [] (const auto& info) { return std::string (info.param.name); });
}
