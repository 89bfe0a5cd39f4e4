#include "ProgramFixture.h"

#include "gui_support/ChildProgram.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A second start hands its command line to the running instance, which
// splits it on its message thread.
namespace
{
using pelto_gui_test::ChildProgram;
using pelto_gui_test::PrivateDisplay;
using pelto_program_test::exitBound;

using ProgramSecondStartTest = pelto_program_test::PrivateTmpFixture;

// An unclosed quote and ten arguments of 100,000 bytes: split a character at
// a time into a string copied whole each time, they kept the running
// window from answering for 9 s, and 98 s under AddressSanitizer.
TEST_F (ProgramSecondStartTest, ALongCommandLineLeavesTheRunningInstanceAnsweringAQuit)
{
    storePreferences();
    PrivateDisplay display (false);
    ASSERT_FALSE (display.getName().empty());
    juce::String windowId;
    auto running = startProgram (display, windowId);
    ASSERT_NE (running, nullptr);

    std::vector<std::string> command { PELTO_PROGRAM, "\"x" };

    for (int i = 0; i < 10; ++i)
        command.push_back (std::string (100000, static_cast<char> ('a' + i)));

    ChildProgram second (onTheMachineOf (*running, command), programEnvironment (display));
    EXPECT_EQ (second.waitForExit (exitBound), 0) << second.getOutput();

    EXPECT_EQ (quit (*running), 0) << running->getOutput();
    EXPECT_FALSE (running->getOutput().contains ("Sanitizer") || running->getOutput().contains ("runtime error"))
        << running->getOutput();
}
}
