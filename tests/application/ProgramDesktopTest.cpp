#include "ProgramFixture.h"

#include "gui_support/ChildProgram.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// The program's main window on the desktops users run: window managers that
// frame it differently or not at all, a panel, a display scale of 2.
namespace
{
using pelto_gui_test::ChildProgram;
using pelto_gui_test::Desktop;
using pelto_gui_test::PrivateDisplay;
using pelto_program_test::exitBound;

struct DesktopCase
{
    const char* name;
    Desktop desktop;
};

void PrintTo (const DesktopCase& desktopCase, std::ostream* os)
{
    *os << desktopCase.name;
}

// Where the window stands, in device pixels: its frame, and its client
// area's height.
struct Standing
{
    juce::Rectangle<int> frame;
    int clientHeight = 0;

    bool operator== (const Standing& other) const { return frame == other.frame && clientHeight == other.clientHeight; }
};

void PrintTo (const Standing& standing, std::ostream* os)
{
    *os << "frame " << standing.frame.toString() << ", client " << standing.clientHeight << " high";
}

class ProgramDesktopFixture : public pelto_program_test::PrivateTmpFixture
{
protected:
    void startDesktop (const Desktop& desktop)
    {
        display = std::make_unique<PrivateDisplay> (desktop);
        ASSERT_FALSE (display->getName().empty()) << "the desktop did not come up";
    }

    void storePlace (int x, int y, int height)
    {
        storePreferences ([=] (juce::XmlElement& root)
        {
            root.createNewChildElement ("MainWindowPositionX")->setAttribute ("Value", x);
            root.createNewChildElement ("MainWindowPositionY")->setAttribute ("Value", y);
            root.createNewChildElement ("MainWindowWidth")->setAttribute ("Value", 720);
            root.createNewChildElement ("MainWindowHeight")->setAttribute ("Value", height);
        });
    }

    // The place stored (frame corner, client height) in device pixels.
    std::optional<Standing> storedPlace() const
    {
        const auto scale = display->getDesktop().scale;
        const auto x = storedInt ("MainWindowPositionX");
        const auto y = storedInt ("MainWindowPositionY");
        const auto height = storedInt ("MainWindowHeight");

        if (! x || ! y || ! height)
            return std::nullopt;

        return Standing { { *x * scale, *y * scale, 0, 0 }, *height * scale };
    }

    std::optional<Standing> standingOf (const juce::String& windowId) const
    {
        const auto frame = display->getOuterFrameArea (windowId);
        const auto client = display->getWindowArea (windowId);

        if (! frame || ! client)
            return std::nullopt;

        return Standing { *frame, client->getHeight() };
    }

    // Once it has stood still for a few readings 100 ms apart.
    std::optional<Standing> waitUntilStill (const juce::String& windowId) const
    {
        const auto deadline = juce::Time::getMillisecondCounter() + exitBound;
        std::optional<Standing> last;
        int steadyReadings = 0;

        while (steadyReadings < 3 && juce::Time::getMillisecondCounter() < deadline)
        {
            juce::Thread::sleep (100);
            const auto standing = standingOf (windowId);
            steadyReadings = standing && standing == last ? steadyReadings + 1 : 0;
            last = standing;
        }

        EXPECT_EQ (steadyReadings, 3) << "the window never stood still";
        return steadyReadings == 3 ? last : std::nullopt;
    }

    // Starts the program, runs the action once its window stands still,
    // and quits it as a log-out does; where the window stood last.
    std::optional<Standing> runProgram (const std::function<void (const juce::String&)>& whileShowing = {})
    {
        juce::String windowId;
        auto program = startProgram (*display, windowId);

        if (program == nullptr)
            return std::nullopt;

        auto standing = waitUntilStill (windowId);

        if (standing && whileShowing)
        {
            whileShowing (windowId);
            standing = waitUntilStill (windowId);
        }

        EXPECT_EQ (quit (*program), 0) << program->getOutput();
        return standing;
    }

    std::unique_ptr<PrivateDisplay> display;
};

class ProgramDesktopTest : public ProgramDesktopFixture,
                           public ::testing::WithParamInterface<DesktopCase>
{
protected:
    void SetUp() override
    {
        ProgramDesktopFixture::SetUp();

        if (! IsSkipped())
            startDesktop (GetParam().desktop);
    }
};

// Stored past the screen's corner: each start opens the whole frame within
// the work area, at the same place and height, and stores that place.
TEST_P (ProgramDesktopTest, StoredPastTheCornerItOpensWithinTheWorkAreaEachTime)
{
    storePlace (1200, 900, 600);
    const auto workArea = display->getWorkArea();
    std::optional<Standing> first;

    for (int start = 0; start < 3; ++start)
    {
        const auto standing = runProgram();
        ASSERT_TRUE (standing) << "start " << start;
        EXPECT_TRUE (workArea.contains (standing->frame)) << "start " << start << ": " << standing->frame.toString()
                                                          << " outside " << workArea.toString();
        const auto stored = storedPlace();
        ASSERT_TRUE (stored) << "start " << start;
        EXPECT_EQ (stored->frame.getPosition(), standing->frame.getPosition()) << "start " << start;
        EXPECT_EQ (stored->clientHeight, standing->clientHeight) << "start " << start;

        if (first)
            EXPECT_EQ (*standing, *first) << "start " << start;
        else
            first = standing;
    }
}

// Moved by the user (a tool, as a taskbar or a script moves it): it stays
// there, and the next start opens it there.
TEST_P (ProgramDesktopTest, AMoveStaysAndTheNextStartOpensThere)
{
    storePreferences();
    const juce::Point<int> movedTo (300, 60);

    const auto moved = runProgram ([&] (const juce::String& windowId)
    {
        EXPECT_TRUE (display->runTool ({ "xdotool", "windowmove", windowId.toStdString(),
                                         std::to_string (movedTo.x), std::to_string (movedTo.y) }));
    });

    ASSERT_TRUE (moved);
    // Where the window manager makes of the request (twm takes its border
    // off).
    EXPECT_LE (moved->frame.getPosition().getDistanceFrom (movedTo), 3) << moved->frame.toString();
    const auto stored = storedPlace();
    ASSERT_TRUE (stored);
    EXPECT_EQ (stored->frame.getPosition(), moved->frame.getPosition());
    EXPECT_EQ (stored->clientHeight, moved->clientHeight);

    const auto again = runProgram();
    ASSERT_TRUE (again);
    EXPECT_EQ (*again, *moved);
}

// The size hints that the window manager reads, also when it frames the
// window late or another one takes over: the place asked for stays in them,
// and the size limits take off the frame in device pixels.
TEST_P (ProgramDesktopTest, TheSizeHintsKeepThePlaceAndTakeInTheFrame)
{
    storePlace (100, 100, 600);
    std::optional<juce::String> hints;
    std::optional<juce::String> extents;

    ASSERT_TRUE (runProgram ([&] (const juce::String& windowId)
    {
        hints = display->runTool ({ "xprop", "-id", windowId.toStdString(), "WM_NORMAL_HINTS" });
        extents = display->runTool ({ "xprop", "-id", windowId.toStdString(), "_NET_FRAME_EXTENTS" });
    }));
    ASSERT_TRUE (hints && extents);

    // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"; none: no frame JUCE knows of.
    const auto frame = juce::StringArray::fromTokens (extents->fromFirstOccurrenceOf ("=", false, false), ",", {});
    const auto sides = frame.size() == 4 ? frame[0].getIntValue() + frame[1].getIntValue() : 0;
    const auto topAndBottom = frame.size() == 4 ? frame[2].getIntValue() + frame[3].getIntValue() : 0;
    const auto scale = GetParam().desktop.scale;
    const auto size = [] (int width, int height) { return juce::String (width) + " by " + juce::String (height); };

    EXPECT_TRUE (hints->contains ("user specified location:")) << *hints;
    EXPECT_TRUE (hints->contains ("window gravity:")) << *hints;
    EXPECT_TRUE (hints->contains ("program specified minimum size: " + size (720 * scale - sides, 280 * scale - topAndBottom))) << *hints;
    EXPECT_TRUE (hints->contains ("program specified maximum size: " + size (720 * scale - sides, 1400 * scale - topAndBottom))) << *hints;
}

INSTANTIATE_TEST_SUITE_P (
    Desktops, ProgramDesktopTest,
    ::testing::Values (DesktopCase { "NoWindowManager", { "none" } },
                       DesktopCase { "Openbox", { "openbox" } },
                       DesktopCase { "Metacity", { "metacity" } },
                       // No _NET_FRAME_EXTENTS: the frame is its own window.
                       DesktopCase { "Twm", { "twm" } },
                       DesktopCase { "OpenboxWithAPanel", { "openbox", true } },
                       DesktopCase { "MetacityWithAPanel", { "metacity", true } },
                       DesktopCase { "OpenboxAtScale2", { "openbox", false, 2, 2560, 1600 } },
                       DesktopCase { "MetacityAtScale2", { "metacity", false, 2, 2560, 1600 } }),
    [] (const auto& info) { return std::string (info.param.name); });

class ProgramLateWindowManagerTest : public ProgramDesktopFixture
{
};

// A quit before the window manager has framed the window (stopped here, as
// a heavily loaded desktop) stores the place asked for.
TEST_F (ProgramLateWindowManagerTest, AQuitBeforeTheWindowManagerAnswersStoresThePlaceAskedFor)
{
    startDesktop ({ "openbox" });
    storePlace (1200, 900, 600);
    const auto pid = display->getWindowManagerPid();
    ASSERT_GT (pid, 0);
    ASSERT_EQ (::kill (pid, SIGSTOP), 0);

    ChildProgram program (onAMachineOfItsOwn ({ PELTO_PROGRAM }), programEnvironment (*display));
    // There, but not shown: the window manager maps it.
    EXPECT_TRUE (display->waitForWindow ("^Pelto digital", exitBound, "--name", false));
    const auto exitCode = quit (program);
    ::kill (pid, SIGCONT);

    EXPECT_EQ (exitCode, 0) << program.getOutput();
    // Asked for by its bottom right corner: the frame's size was not known.
    EXPECT_EQ (storedPlace(), (Standing { { 560, 424, 0, 0 }, 600 }));
}
}
