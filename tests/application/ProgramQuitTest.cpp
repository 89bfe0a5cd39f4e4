#include "ProgramFixture.h"

#include "gui_support/ChildProgram.h"
#include "gui_support/XdndDrop.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <csignal>
#include <string>

// The program itself, under a window manager, with an unsent change (a unit
// file dropped on its list), asked to quit every way the user and the
// desktop ask it, the question answered: it ends every time, round after
// round. A quit that the program has decided and never carries out leaves
// it running with its window up.
namespace
{
using pelto_gui_test::ChildProgram;
using pelto_gui_test::PrivateDisplay;
using pelto_program_test::exitBound;

// Polls the tool's answer until it is the window given.
bool waitForWindowIn (const PrivateDisplay& display, const char* tool, const juce::String& windowId)
{
    const auto deadline = juce::Time::getMillisecondCounter() + exitBound;

    while (juce::Time::getMillisecondCounter() < deadline)
    {
        if (const auto answer = display.runTool ({ "xdotool", tool }); answer && answer->trim() == windowId)
            return true;

        juce::Thread::sleep (50);
    }

    return false;
}

// The window manager hands the keyboard to a new window in its own time.
bool waitForKeyboard (const PrivateDisplay& display, const juce::String& windowId)
{
    return waitForWindowIn (display, "getactivewindow", windowId)
           && waitForWindowIn (display, "getwindowfocus", windowId);
}

template <int signalNumber>
bool bySignal (const PrivateDisplay&, const ChildProgram& program, const juce::String&)
{
    return program.sendSignal (signalNumber);
}

bool byCtrlQ (const PrivateDisplay& display, const ChildProgram&, const juce::String&)
{
    return display.runTool ({ "xdotool", "key", "--clearmodifiers", "ctrl+q" }).has_value();
}

// File menu: "Import User Unit...", a separator, "Quit".
bool byFileMenu (const PrivateDisplay& display, const ChildProgram&, const juce::String& windowId)
{
    const auto client = display.getWindowArea (windowId);

    if (! client)
        return false;

    const auto menu = client->getPosition() + juce::Point<int> (20, 10);
    return display.runTool ({ "xdotool", "mousemove", std::to_string (menu.x), std::to_string (menu.y),
                              "sleep", "0.2", "mousedown", "1", "sleep", "0.1", "mouseup", "1", "sleep", "0.5",
                              "key", "Down", "sleep", "0.2", "key", "Down", "sleep", "0.2", "key", "Return" })
        .has_value();
}

// The window manager's close, as its close button sends it.
bool byCloseButton (const PrivateDisplay& display, const ChildProgram&, const juce::String& windowId)
{
    return display.runTool ({ "wmctrl", "-i", "-c", windowId.toStdString() }).has_value();
}

bool withReturn (const PrivateDisplay& display, const ChildProgram&)
{
    return display.runTool ({ "xdotool", "key", "Return" }).has_value();
}

// The session ends while the question waits for its answer.
bool withLogOut (const PrivateDisplay&, const ChildProgram& program)
{
    return program.sendSignal (SIGTERM);
}

struct QuitCase
{
    const char* name;
    bool (*ask) (const PrivateDisplay&, const ChildProgram&, const juce::String& mainWindow);
    bool (*answer) (const PrivateDisplay&, const ChildProgram&);
};

void PrintTo (const QuitCase& c, std::ostream* os)
{
    *os << c.name;
}

const QuitCase quitCases[] = {
    { "SIGTERM", &bySignal<SIGTERM>, &withReturn },
    { "SIGINT", &bySignal<SIGINT>, &withReturn },
    { "SIGHUP", &bySignal<SIGHUP>, &withReturn },
    { "CtrlQ", &byCtrlQ, &withReturn },
    { "FileMenu", &byFileMenu, &withReturn },
    { "CloseButton", &byCloseButton, &withReturn },
    { "SIGTERMThenLogOut", &bySignal<SIGTERM>, &withLogOut },
    { "CloseButtonThenLogOut", &byCloseButton, &withLogOut },
};

// Enough rounds for an order of events that comes now and then, on a busy
// machine, to come in most runs.
constexpr int rounds = 5;

class ProgramQuitTest : public pelto_program_test::PrivateTmpFixture,
                        public ::testing::WithParamInterface<QuitCase>
{
protected:
    void SetUp() override
    {
        PrivateTmpFixture::SetUp();

        if (! IsSkipped())
        {
            ASSERT_FALSE (display.getName().empty()) << "no X server or window manager";
        }
    }

    // Drops a unit file in the middle of the list and waits until the
    // title shows the unsent change.
    bool makeAnUnsentChange (const juce::String& windowId) const
    {
        const auto client = display.getWindowArea (windowId);
        const auto unit = juce::File (PELTO_TEST_FIXTURES_DIR).getChildFile ("units/SawOsc.wobtalunit");

        if (! client || ! pelto_gui_test::dropFilesOnWindow (display.getName(), windowId, client->getCentre(), { unit }))
            return false;

        const auto deadline = juce::Time::getMillisecondCounter() + exitBound;

        while (juce::Time::getMillisecondCounter() < deadline)
        {
            if (const auto title = display.runTool ({ "xdotool", "getwindowname", windowId.toStdString() }); title && title->contains ("*"))
                return true;

            juce::Thread::sleep (50);
        }

        return false;
    }

    PrivateDisplay display { true };
};

TEST_P (ProgramQuitTest, WithAnUnsentChangeTheAnsweredQuestionEndsTheProgram)
{
    storePreferences();

    for (int round = 1; round <= rounds; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round));
        juce::String windowId;
        auto program = startProgram (display, windowId);
        ASSERT_NE (program, nullptr);
        ASSERT_TRUE (waitForKeyboard (display, windowId)) << "the main window never took the keyboard";
        ASSERT_TRUE (makeAnUnsentChange (windowId)) << "the dropped file made no change";

        ASSERT_TRUE (GetParam().ask (display, *program, windowId));
        const auto question = display.waitForWindow ("^Confirm$");
        ASSERT_TRUE (question.has_value()) << "no question\n" << program->getOutput();
        ASSERT_TRUE (waitForKeyboard (display, *question)) << "the question never took the keyboard";
        ASSERT_TRUE (GetParam().answer (display, *program));

        const auto exitCode = program->waitForExit (exitBound);
        ASSERT_EQ (exitCode, 0) << program->getOutput()
                                << (exitCode ? "" : display.getWindowArea (windowId) ? "the window is still up\n" : "the window is gone\n");
    }
}

INSTANTIATE_TEST_SUITE_P (Requests, ProgramQuitTest, ::testing::ValuesIn (quitCases),
                          [] (const auto& info) { return std::string (info.param.name); });
}
