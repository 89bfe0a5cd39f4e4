#include "gui_support/ChildProgram.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <csignal>
#include <functional>
#include <optional>
#include <string>

// The program itself, built beside these tests, run as a user starts it: on
// an X server of its own, with a home folder of its own.
namespace
{
using pelto_gui_test::ChildProgram;
using pelto_gui_test::PrivateDisplay;

constexpr int exitBound = 60000; // a bound for a hung program, not a measured time

// JUCE lets one instance of the program run per machine; test programs that
// run it take turns.
class ProgramRunLock
{
public:
    ProgramRunLock() { lock.enter(); }
    ~ProgramRunLock() { lock.exit(); }

private:
    juce::InterProcessLock lock { "PeltoLibrarianProgramTests" };
};

class ProgramTest : public ::testing::Test
{
protected:
    juce::File preferencesFile() const
    {
        return home.getFile().getChildFile (".config/ZOLN/Vorami Pelto Digital Vazuzeded/PreferencesData.xml");
    }

    // Manual ports without names: no scan (during which a quit is refused)
    // and no receive at start-up.
    void storePreferences (const std::function<void (juce::XmlElement&)>& fill = {})
    {
        juce::XmlElement root ("PreferencesData");
        root.createNewChildElement ("AutoReceive")->setAttribute ("Value", "0");
        root.createNewChildElement ("MidiPortAutoScan")->setAttribute ("Value", "0");

        if (fill)
            fill (root);

        ASSERT_TRUE (preferencesFile().getParentDirectory().createDirectory());
        ASSERT_TRUE (root.writeTo (preferencesFile()));
    }

    std::optional<int> storedInt (const char* key) const
    {
        if (const auto root = juce::parseXML (preferencesFile()))
            if (const auto* entry = root->getChildByName (key))
                return entry->getIntAttribute ("Value");

        return std::nullopt;
    }

    ChildProgram::Environment programEnvironment (const PrivateDisplay& display) const
    {
        // In a sanitizer build the leak check's suppressions of system
        // libraries match only with full stacks, as in the test programs.
        const auto leakOptions = juce::SystemStats::getEnvironmentVariable ("LSAN_OPTIONS", {});

        return { { "DISPLAY", display.getName() },
                 { "HOME", home.getFile().getFullPathName().toStdString() },
                 { "LC_ALL", std::nullopt },
                 { "LSAN_OPTIONS", (leakOptions + ":fast_unwind_on_malloc=0").toStdString() } };
    }

    // The program with its main window up, and that window's X id. JUCE
    // lets one instance run per machine: a start that finds another one
    // running (a developer's) hands over and ends, and is tried again.
    std::unique_ptr<ChildProgram> startProgram (const PrivateDisplay& display, juce::String& windowId) const
    {
        for (int attempt = 0; attempt < 5; ++attempt)
        {
            auto program = std::make_unique<ChildProgram> (std::vector<std::string> { PELTO_PROGRAM }, programEnvironment (display));
            const auto deadline = juce::Time::getMillisecondCounter() + exitBound;

            while (juce::Time::getMillisecondCounter() < deadline && ! program->waitForExit (0))
            {
                if (const auto found = display.waitForWindow ("^Pelto digital", 200))
                {
                    windowId = *found;
                    return program;
                }
            }

            // Handed over to another instance: no message, exit code 0.
            if (program->waitForExit (0) != 0 || program->getOutput().isNotEmpty())
            {
                ADD_FAILURE_AT (__FILE__, __LINE__) << "no main window; output:\n" << program->getOutput();
                return nullptr;
            }

            juce::Thread::sleep (1000);
        }

        ADD_FAILURE_AT (__FILE__, __LINE__) << "another instance of the program kept running";
        return nullptr;
    }

    ProgramRunLock runLock;
    pelto_test::TestFolder home { "program-home" };
};

// Run as over SSH: no DISPLAY.
TEST_F (ProgramTest, WithoutADisplayItSaysSoInOneLineAndEnds)
{
    for (const auto& command : { std::vector<std::string> { PELTO_PROGRAM },
                                 std::vector<std::string> { PELTO_SOURCE_DIR "/scripts/run" } })
    {
        // Without the locale another test of this process may have set, which
        // the machine need not have (the shell would warn about it).
        ChildProgram program (command, { { "DISPLAY", std::nullopt },
                                         { "HOME", home.getFile().getFullPathName().toStdString() },
                                         { "LC_ALL", std::nullopt } });

        EXPECT_EQ (program.waitForExit (exitBound), 1) << command[0] << ":\n" << program.getOutput();

        const auto lines = juce::StringArray::fromLines (program.getOutput().trimEnd());
        EXPECT_EQ (lines.size(), 1) << program.getOutput();
        EXPECT_TRUE (lines[0].contains ("no display")) << lines[0];
    }

    EXPECT_FALSE (preferencesFile().exists());
}

struct EndingSignal
{
    const char* name;
    int number;
};

void PrintTo (const EndingSignal& signal, std::ostream* os)
{
    *os << signal.name;
}

class ProgramSignalTest : public ProgramTest,
                          public ::testing::WithParamInterface<EndingSignal>
{
};

// Log-out and shut-down end a program with SIGTERM: it quits as through its
// close button, and writes the preferences with the window's bounds.
TEST_P (ProgramSignalTest, QuitsInOrderAndWritesThePreferences)
{
    storePreferences();
    PrivateDisplay display (false);
    ASSERT_FALSE (display.getName().empty());

    juce::String windowId;
    auto program = startProgram (display, windowId);
    ASSERT_NE (program, nullptr);

    ASSERT_TRUE (program->sendSignal (GetParam().number));

    EXPECT_EQ (program->waitForExit (exitBound), 0) << program->getOutput();
    EXPECT_EQ (storedInt ("MainWindowWidth"), 720);
    EXPECT_TRUE (storedInt ("MainWindowPositionX").has_value());
    EXPECT_EQ (storedInt ("ListHeight"), 25) << "the start-up defaults were written too";
}

INSTANTIATE_TEST_SUITE_P (Signals, ProgramSignalTest,
                          ::testing::Values (EndingSignal { "SIGTERM", SIGTERM }, EndingSignal { "SIGHUP", SIGHUP },
                                             EndingSignal { "SIGINT", SIGINT }),
                          [] (const auto& info) { return std::string (info.param.name); });

struct StartBounds
{
    const char* name;
    std::optional<juce::Rectangle<int>> stored;
};

void PrintTo (const StartBounds& bounds, std::ostream* os)
{
    *os << bounds.name;
}

// With a window manager, which frames the window.
class ProgramWindowTest : public ProgramTest,
                          public ::testing::WithParamInterface<StartBounds>
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE (display.getName().empty()) << "no X server or window manager";
    }

    void storeBounds (juce::Rectangle<int> bounds)
    {
        storePreferences ([bounds] (juce::XmlElement& root)
        {
            root.createNewChildElement ("MainWindowPositionX")->setAttribute ("Value", bounds.getX());
            root.createNewChildElement ("MainWindowPositionY")->setAttribute ("Value", bounds.getY());
            root.createNewChildElement ("MainWindowWidth")->setAttribute ("Value", bounds.getWidth());
            root.createNewChildElement ("MainWindowHeight")->setAttribute ("Value", bounds.getHeight());
        });
    }

    // Position and height: the width is always 720 when restored (JUCE's
    // size hints leave the framed window 2 pixels narrower on openbox).
    std::optional<juce::Rectangle<int>> storedBounds() const
    {
        const auto x = storedInt ("MainWindowPositionX");
        const auto y = storedInt ("MainWindowPositionY");
        const auto height = storedInt ("MainWindowHeight");

        if (! x || ! y || ! height)
            return std::nullopt;

        return juce::Rectangle<int> (*x, *y, 720, *height);
    }

    // Where the window stands (its frame) and how high it is (its client
    // area), as stored.
    std::optional<juce::Rectangle<int>> placeOf (const juce::String& windowId) const
    {
        const auto frame = display.getFrameOrigin (windowId);
        const auto client = display.getWindowArea (windowId);

        if (! frame || ! client)
            return std::nullopt;

        return juce::Rectangle<int> (frame->getX(), frame->getY(), 720, client->getHeight());
    }

    // Starts the program, runs the action while its window is up, then
    // closes the window as its close button does; the area the window had
    // just before.
    std::optional<juce::Rectangle<int>> runProgram (const std::function<void (const juce::String&)>& whileShowing = {})
    {
        juce::String windowId;
        auto program = startProgram (display, windowId);

        if (program == nullptr)
            return std::nullopt;

        if (! waitUntilSettled (windowId))
            return std::nullopt;

        if (whileShowing)
            whileShowing (windowId);

        const auto area = placeOf (windowId);
        EXPECT_TRUE (display.runTool ({ "wmctrl", "-i", "-c", windowId.toStdString() }));
        const auto exitCode = program->waitForExit (exitBound);

        // Tells a close the program never took from one it hung on.
        EXPECT_EQ (exitCode, 0) << program->getOutput()
                                << (exitCode ? "" : placeOf (windowId) ? "the window is still up\n" : "the window is gone\n");
        return area;
    }

    // Until the window is the active one and has stood still for a moment:
    // the window manager frames it, and it may move once more after that.
    bool waitUntilSettled (const juce::String& windowId) const
    {
        const auto deadline = juce::Time::getMillisecondCounter() + exitBound;
        std::optional<juce::Rectangle<int>> lastArea;
        int steadyReadings = 0;

        while (juce::Time::getMillisecondCounter() < deadline && steadyReadings < 3)
        {
            juce::Thread::sleep (100);
            const auto active = display.runTool ({ "xdotool", "getactivewindow" });
            const auto area = placeOf (windowId);
            const auto steady = active && active->trim() == windowId && area && area == lastArea;
            steadyReadings = steady ? steadyReadings + 1 : 0;
            lastArea = area;
        }

        EXPECT_EQ (steadyReadings, 3) << "the window never settled";
        return steadyReadings == 3;
    }

    // Polls xwininfo until the window's map state is the one asked for.
    bool waitForMapState (const juce::String& windowId, const char* state) const
    {
        const auto deadline = juce::Time::getMillisecondCounter() + exitBound;

        while (juce::Time::getMillisecondCounter() < deadline)
        {
            if (const auto info = display.runTool ({ "xwininfo", "-id", windowId.toStdString() }))
                if (info->contains (juce::String ("Map State: ") + state))
                    return true;

            juce::Thread::sleep (20);
        }

        return false;
    }

    // Polls until the desktop's file chooser is up (or gone).
    bool waitForChooser (bool up) const
    {
        const auto deadline = juce::Time::getMillisecondCounter() + exitBound;

        while (juce::Time::getMillisecondCounter() < deadline)
        {
            const auto found = display.runTool ({ "xdotool", "search", "--onlyvisible", "--class", "zenity" });

            if ((found && found->trim().isNotEmpty()) == up)
                return true;

            juce::Thread::sleep (50);
        }

        return false;
    }

    PrivateDisplay display { true };
};

// Start, quit, start again: the window does not creep by its frame's size.
TEST_P (ProgramWindowTest, StoredBoundsAreThoseItIsRestoredTo)
{
    if (const auto& stored = GetParam().stored)
        storeBounds (*stored);
    else
        storePreferences();

    const auto firstArea = runProgram();
    ASSERT_TRUE (firstArea);
    const auto firstStored = storedBounds();
    ASSERT_TRUE (firstStored);
    EXPECT_EQ (*firstArea, *firstStored);

    if (const auto& stored = GetParam().stored)
    {
        EXPECT_EQ (*firstStored, *stored);
    }

    for (int restart = 0; restart < 2; ++restart)
    {
        const auto area = runProgram();
        ASSERT_TRUE (area);
        EXPECT_EQ (*area, *firstStored) << "restart " << restart;
        EXPECT_EQ (storedBounds(), firstStored) << "restart " << restart;
    }
}

INSTANTIATE_TEST_SUITE_P (Starts, ProgramWindowTest,
                          ::testing::Values (StartBounds { "Stored", juce::Rectangle<int> (100, 100, 720, 600) },
                                             StartBounds { "FirstStart", std::nullopt }),
                          [] (const auto& info) { return std::string (info.param.name); });

class ProgramWindowPlaceTest : public ProgramWindowTest
{
protected:
    // Minimised for longer than JUCE keeps its back buffer (3 s), then
    // restored the way a taskbar does; where the window stands once the
    // window manager's animation and JUCE's first paint after it are over.
    std::optional<juce::Rectangle<int>> minimiseAndRestore (const juce::String& windowId) const
    {
        if (! display.runTool ({ "xdotool", "windowminimize", windowId.toStdString() })
            || ! waitForMapState (windowId, "IsUnMapped"))
            return std::nullopt;

        juce::Thread::sleep (3500);

        if (! display.runTool ({ "wmctrl", "-i", "-a", windowId.toStdString() })
            || ! waitForMapState (windowId, "IsViewable"))
            return std::nullopt;

        juce::Thread::sleep (1000);

        if (! waitUntilSettled (windowId))
            return std::nullopt;

        return placeOf (windowId);
    }

    // Drags the window by its title bar, as a user moves it.
    bool dragByTitleBar (const juce::String& windowId, juce::Point<int> offset) const
    {
        const auto frame = display.getFrameOrigin (windowId);
        const auto client = display.getWindowArea (windowId);

        if (! frame || ! client)
            return false;

        const juce::Point<int> grip (client->getCentreX(), (frame->getY() + client->getY()) / 2);
        const auto halfway = grip + offset / 2;
        const auto end = grip + offset;

        return display.runTool ({ "xdotool", "mousemove", std::to_string (grip.x), std::to_string (grip.y),
                                  "mousedown", "1", "sleep", "0.1",
                                  "mousemove", std::to_string (halfway.x), std::to_string (halfway.y), "sleep", "0.1",
                                  "mousemove", std::to_string (end.x), std::to_string (end.y), "sleep", "0.1",
                                  "mouseup", "1" })
            && waitUntilSettled (windowId);
    }
};

// The desktop's file chooser (zenity, a program of its own) open when the
// session ends: it is closed, and the program quits.
class ProgramChooserTest : public ProgramWindowTest
{
};

TEST_F (ProgramChooserTest, ASignalWhileTheFileChooserIsOpenClosesItAndQuits)
{
    if (! juce::File ("/usr/bin/zenity").existsAsFile())
        GTEST_SKIP() << "zenity is not installed";

    storePreferences();
    juce::String windowId;
    auto program = startProgram (display, windowId);
    ASSERT_NE (program, nullptr);
    ASSERT_TRUE (waitUntilSettled (windowId));

    ASSERT_TRUE (display.runTool ({ "xdotool", "key", "--clearmodifiers", "ctrl+i" }));
    ASSERT_TRUE (waitForChooser (true)) << "no chooser came up";

    ASSERT_TRUE (program->sendSignal (SIGTERM));

    const auto exitCode = program->waitForExit (exitBound);
    EXPECT_EQ (exitCode, 0) << program->getOutput() << (exitCode ? "" : "the program hung\n");
    EXPECT_TRUE (waitForChooser (false)) << "the chooser is still open";
    EXPECT_TRUE (storedInt ("MainWindowPositionX").has_value()) << "the preferences were written";
}

TEST_F (ProgramWindowPlaceTest, MinimisedAndRestoredItStaysWhereItWas)
{
    const juce::Rectangle<int> stored (100, 100, 720, 600);
    storeBounds (stored);

    std::optional<juce::Rectangle<int>> restoredArea;
    const auto area = runProgram ([&] (const juce::String& windowId) { restoredArea = minimiseAndRestore (windowId); });

    ASSERT_TRUE (area && restoredArea);
    EXPECT_EQ (*restoredArea, stored);
    EXPECT_EQ (*area, stored) << "it stays there";
    EXPECT_EQ (storedBounds(), stored);
}

// A move of the user's own after the return is not put back.
TEST_F (ProgramWindowPlaceTest, AMoveAfterTheReturnSticks)
{
    const juce::Rectangle<int> stored (100, 100, 720, 600);
    storeBounds (stored);
    const auto moved = stored + juce::Point<int> (120, 80);

    std::optional<juce::Rectangle<int>> restoredArea;
    std::optional<juce::Rectangle<int>> movedArea;
    const auto area = runProgram ([&] (const juce::String& windowId)
    {
        restoredArea = minimiseAndRestore (windowId);
        ASSERT_TRUE (dragByTitleBar (windowId, moved.getPosition() - stored.getPosition()));
        movedArea = placeOf (windowId);
    });

    ASSERT_TRUE (area && restoredArea && movedArea);
    EXPECT_EQ (*restoredArea, stored);
    EXPECT_EQ (*movedArea, moved);
    EXPECT_EQ (*area, moved) << "it stays there";
    EXPECT_EQ (storedBounds(), moved);
}

// A monitor was unplugged: stored bounds beyond the 1280 x 1024 screen.
TEST_F (ProgramWindowPlaceTest, OffEveryDisplayItOpensOnTheMainDisplay)
{
    storeBounds ({ 3000, 2000, 720, 600 });

    const auto area = runProgram();

    ASSERT_TRUE (area);
    EXPECT_TRUE (juce::Rectangle<int> (0, 0, 1280, 1024).contains (*area)) << area->toString();
    const auto stored = storedBounds();
    ASSERT_TRUE (stored);
    EXPECT_EQ (*stored, *area);
}
}
