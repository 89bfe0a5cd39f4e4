#include "ProgramFixture.h"

#include "gui_support/ChildProgram.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <vector>

// The program itself, built beside these tests, run as a user starts it: on
// an X server of its own, with a home folder of its own.
namespace
{
using pelto_gui_test::ChildProgram;
using pelto_gui_test::PrivateDisplay;
using pelto_program_test::exitBound;
using pelto_program_test::preferencesWith;

// JUCE lets one instance of the program run per machine; where a program
// cannot run as on a machine of its own (without root), test programs that
// run it take turns.
class ProgramRunLock
{
public:
    ProgramRunLock() { lock.enter(); }
    ~ProgramRunLock() { lock.exit(); }

private:
    juce::InterProcessLock lock { "PeltoLibrarianProgramTests" };
};

class ProgramTest : public pelto_program_test::ProgramFixture
{
protected:
    ProgramTest()
    {
        if (! canRunOnAMachineOfItsOwn())
            runLock.emplace();
    }

    std::optional<ProgramRunLock> runLock;
};

// A program already running on the machine (a developer's, another
// checkout's tests) holds JUCE's one-instance lock, named after the program,
// for as long as it runs: the program under test starts all the same.
TEST_F (ProgramTest, AnotherInstanceRunningOnTheMachineLeavesItsStartAlone)
{
    if (! canRunOnAMachineOfItsOwn())
        GTEST_SKIP() << "only root can give the program a /var/tmp of its own (unshare -m)";

    juce::InterProcessLock runningInstance ("juceAppLock_Vorami Pelto digital Vazuzeded");
    ASSERT_TRUE (runningInstance.enter (0));

    storePreferences();
    PrivateDisplay display (false);
    ASSERT_FALSE (display.getName().empty());

    juce::String windowId;
    auto program = startProgram (display, windowId);
    ASSERT_NE (program, nullptr);

    ASSERT_TRUE (program->sendSignal (SIGTERM));
    EXPECT_EQ (program->waitForExit (exitBound), 0) << program->getOutput();
}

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

class ProgramSecondSignalTest : public ProgramSignalTest
{
};

// A log-out that finds the program still there sends SIGTERM again. Once
// the quit is under way a further signal, here while the preferences are
// written (each fsync held for 3 s), leaves the save to finish.
TEST_P (ProgramSecondSignalTest, ASecondSignalDuringTheQuitsSaveLetsItFinish)
{
    storePreferences();
    PrivateDisplay display (false);
    ASSERT_FALSE (display.getName().empty());

    juce::String windowId;
    auto traced = startProgram (display, windowId, underStrace ("inject=fsync:delay_enter=3000000"));
    ASSERT_NE (traced, nullptr);

    // The program under strace: a signal to strace itself does not reach it.
    const auto program = pelto_program_test::childOf (traced->getPid());
    ASSERT_GT (program, 0);
    ASSERT_EQ (::kill (program, SIGTERM), 0);
    ASSERT_TRUE (waitForANewFile()) << "the program never began its save";
    ASSERT_EQ (::kill (program, GetParam().number), 0);

    EXPECT_EQ (traced->waitForExit (exitBound), 0) << traced->getOutput();
    EXPECT_TRUE (storedInt ("MainWindowPositionX").has_value()) << "the preferences were not written";
    EXPECT_TRUE (newFiles().isEmpty()) << "a new file was left behind";
}

// strace starts the program with SIGINT ignored, which a second SIGINT
// then finds with or without the quit's care.
INSTANTIATE_TEST_SUITE_P (Signals, ProgramSecondSignalTest,
                          ::testing::Values (EndingSignal { "SIGTERM", SIGTERM }, EndingSignal { "SIGHUP", SIGHUP }),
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
class ProgramWindowFixture : public ProgramTest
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
        std::optional<juce::String> lastActive;
        int steadyReadings = 0;

        while (juce::Time::getMillisecondCounter() < deadline && steadyReadings < steadyReadingsNeeded)
        {
            juce::Thread::sleep (100);
            const auto active = display.runTool ({ "xdotool", "getactivewindow" });
            const auto area = placeOf (windowId);
            const auto steady = active && active->trim() == windowId && area && area == lastArea;
            steadyReadings = steady ? steadyReadings + 1 : 0;
            lastArea = area;
            lastActive = active;
        }

        EXPECT_EQ (steadyReadings, steadyReadingsNeeded) << "the window never settled: active " << lastActive.value_or ("none").trim()
                                      << ", " << windowId << " at " << (lastArea ? lastArea->toString() : "nowhere");
        return steadyReadings == steadyReadingsNeeded;
    }

    // How many readings 100 ms apart the window must stand still for to
    // count as settled.
    static constexpr int steadyReadingsNeeded = 3;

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

class ProgramWindowTest : public ProgramWindowFixture,
                          public ::testing::WithParamInterface<StartBounds>
{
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

class ProgramWindowPlaceTest : public ProgramWindowFixture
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

    // Polls xprop until the window manager has put the state on the window.
    bool waitForWindowState (const juce::String& windowId, const char* state) const
    {
        const auto deadline = juce::Time::getMillisecondCounter() + exitBound;

        while (juce::Time::getMillisecondCounter() < deadline)
        {
            if (const auto states = display.runTool ({ "xprop", "-id", windowId.toStdString(), "_NET_WM_STATE" }))
                if (states->contains (state))
                    return true;

            juce::Thread::sleep (20);
        }

        return false;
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

// A nearly full disk in place of a folder: a small tmpfs mounted there in a
// mount namespace of its own, which a child process holds until this goes.
// Programs enter it with nsenter; the folder's content is read through the
// holder's root. Needs root, as in CI's container. The namespace has a
// /var/tmp of its own too, so that a program in it runs as on a machine of
// its own.
class NearlyFullDisk
{
public:
    // Puts the file in the folder, then fills the disk and frees one page:
    // a longer write there is cut short to that page.
    NearlyFullDisk (const juce::File& folder, const juce::String& fileName, const juce::String& content)
        : mountedFolder (folder)
    {
        int ready[2];
        int release[2];

        if (::pipe (ready) != 0 || ::pipe (release) != 0)
            return;

        holder = ::fork();

        if (holder == 0)
        {
            ::close (ready[0]);
            ::close (release[1]);
            const char result = prepare (folder, fileName, content) ? 'y' : 'n';
            [[maybe_unused]] const auto written = ::write (ready[1], &result, 1);
            char ignored;
            [[maybe_unused]] const auto read = ::read (release[0], &ignored, 1);
            ::_exit (0);
        }

        ::close (ready[1]);
        ::close (release[0]);
        releaseDescriptor = release[1];
        char result = 'n';
        prepared = holder > 0 && ::read (ready[0], &result, 1) == 1 && result == 'y';
        ::close (ready[0]);
    }

    ~NearlyFullDisk()
    {
        if (releaseDescriptor >= 0)
            ::close (releaseDescriptor);

        if (holder > 0)
            ::waitpid (holder, nullptr, 0);
    }

    bool isPrepared() const { return prepared; }

    std::vector<std::string> enter (const std::string& program) const
    {
        return { "nsenter", "--mount=/proc/" + std::to_string (holder) + "/ns/mnt", program };
    }

    // The folder as it is on the small disk.
    juce::File seenInside() const
    {
        return juce::File ("/proc/" + juce::String (holder) + "/root" + mountedFolder.getFullPathName());
    }

private:
    static bool prepare (const juce::File& folder, const juce::String& fileName, const juce::String& content)
    {
        if (::unshare (CLONE_NEWNS) != 0 || ::mount (nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount ("tmpfs", folder.getFullPathName().toRawUTF8(), "tmpfs", 0, "size=256k") != 0
            || ::mount ("tmpfs", "/var/tmp", "tmpfs", 0, nullptr) != 0 || ::mkdir ("/var/tmp/runtime", 0700) != 0
            || ! folder.getChildFile (fileName).replaceWithText (content))
            return false;

        const auto descriptor = ::open (folder.getChildFile ("filler").getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT, 0600);
        const std::string page (4096, 'x');
        off_t filled = 0;

        while (::write (descriptor, page.data(), page.size()) == static_cast<ssize_t> (page.size()))
            filled += 4096;

        const auto freed = filled >= 4096 && ::ftruncate (descriptor, filled - 4096) == 0;
        ::close (descriptor);
        return freed;
    }

    juce::File mountedFolder;
    pid_t holder = -1;
    int releaseDescriptor = -1;
    bool prepared = false;
};

// The file written at quit is larger than the space left: the write is cut
// short, and the file the program read stays as it was.
TEST_F (ProgramTest, AQuitOnANearlyFullDiskKeepsThePreferencesFile)
{
    const auto folder = preferencesFile().getParentDirectory();
    ASSERT_TRUE (folder.createDirectory());
    const auto content = preferencesWith ("<ListHeight Value=\"30\"/><Padding Value=\"" + std::string (6000, 'x') + "\"/>");
    NearlyFullDisk disk (folder, preferencesFile().getFileName(), content);

    if (! disk.isPrepared())
        GTEST_SKIP() << "no tmpfs of its own can be mounted here";

    PrivateDisplay display (false);
    ASSERT_FALSE (display.getName().empty());
    juce::String windowId;
    auto program = startProgram (display, windowId, disk.enter (PELTO_PROGRAM));
    ASSERT_NE (program, nullptr);

    ASSERT_TRUE (program->sendSignal (SIGTERM));
    EXPECT_EQ (program->waitForExit (exitBound), 0) << program->getOutput();

    const auto inside = disk.seenInside();
    EXPECT_EQ (inside.getChildFile (preferencesFile().getFileName()).loadFileAsString(), juce::String (content));
    EXPECT_EQ (inside.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 2) << "the cut-off file is removed";
}

// A dialog that blocks the main window, and how the user opens it from the
// main window whose client area is given.
struct BlockingDialog
{
    const char* name;
    bool (*open) (const PrivateDisplay&, juce::Rectangle<int> mainClient);
    const char* windowPattern;
    const char* searchField;
};

// The Option menu: "Preferences", a separator, "About".
bool chooseFromOptionMenu (const PrivateDisplay& display, juce::Rectangle<int> mainClient, int itemsDown)
{
    // The menu bar's fourth item, after "File", "Edit" and "MIDI".
    const auto menu = mainClient.getPosition() + juce::Point<int> (175, 10);
    std::vector<std::string> command { "xdotool", "mousemove", std::to_string (menu.x), std::to_string (menu.y),
                                       "sleep", "0.2", "mousedown", "1", "sleep", "0.1", "mouseup", "1", "sleep", "0.5" };

    for (int item = 0; item < itemsDown; ++item)
        command.insert (command.end(), { "key", "Down", "sleep", "0.2" });

    command.insert (command.end(), { "key", "Return" });
    return display.runTool (command).has_value();
}

// A way the main window comes back to the front while a dialog blocks it.
struct MainWindowReturn
{
    const char* name;
    bool (*bringForward) (const PrivateDisplay&, const juce::String& mainWindow, juce::Rectangle<int> dialogFrame);
};

// A click on the title bar, beside the dialog should it overlap.
bool clickTitleBar (const PrivateDisplay& display, const juce::String& mainWindow, juce::Rectangle<int> dialogFrame)
{
    const auto frame = display.getFrameArea (mainWindow);
    const auto client = display.getWindowArea (mainWindow);

    if (! frame || ! client)
        return false;

    const auto y = (frame->getY() + client->getY()) / 2;

    for (auto x = client->getX() + 40; x < client->getRight() - 80; x += 20)
    {
        if (! dialogFrame.contains (x, y))
            return display.runTool ({ "xdotool", "mousemove", std::to_string (x), std::to_string (y),
                                      "sleep", "0.2", "mousedown", "1", "sleep", "0.1", "mouseup", "1" })
                .has_value();
    }

    return false;
}

void PrintTo (const std::tuple<BlockingDialog, MainWindowReturn>& param, std::ostream* os)
{
    *os << std::get<0> (param).name << " " << std::get<1> (param).name;
}

class ProgramDialogInFrontTest : public ProgramWindowFixture,
                                 public ::testing::WithParamInterface<std::tuple<BlockingDialog, MainWindowReturn>>
{
protected:
    // The stacking order once it has stayed the same for a moment.
    juce::StringArray waitForSteadyStacking() const
    {
        const auto deadline = juce::Time::getMillisecondCounter() + exitBound;
        juce::StringArray last;
        int steadyReadings = 0;

        while (juce::Time::getMillisecondCounter() < deadline && steadyReadings < steadyReadingsNeeded)
        {
            juce::Thread::sleep (100);
            const auto order = display.getStackingOrder();
            steadyReadings = order == last ? steadyReadings + 1 : 0;
            last = order;
        }

        return last;
    }

    bool waitUntilGone (const juce::String& windowId) const
    {
        const auto deadline = juce::Time::getMillisecondCounter() + exitBound;

        while (juce::Time::getMillisecondCounter() < deadline)
        {
            if (! display.getStackingOrder().contains (windowId))
                return true;

            juce::Thread::sleep (50);
        }

        return false;
    }
};

// The window manager raises a clicked or activated window; the dialog that
// blocks it must come along, or the program looks hung.
TEST_P (ProgramDialogInFrontTest, TheDialogStaysInFrontOfTheMainWindow)
{
    const auto& [dialog, mainWindowReturn] = GetParam();
    // Near the top of the screen: dialogs open about its middle.
    storeBounds ({ 100, 20, 720, 600 });

    const auto area = runProgram ([&, dialog = dialog, mainWindowReturn = mainWindowReturn] (const juce::String& mainWindow)
    {
        const auto client = display.getWindowArea (mainWindow);
        ASSERT_TRUE (client);
        // A user has worked in the list before: it holds the keyboard focus,
        // which JUCE gives back to it when the main window is activated.
        const auto list = client->getCentre();
        ASSERT_TRUE (display.runTool ({ "xdotool", "mousemove", std::to_string (list.x), std::to_string (list.y),
                                        "click", "1" }));
        ASSERT_TRUE (dialog.open (display, *client));

        const auto dialogWindow = display.waitForWindow (dialog.windowPattern, exitBound, dialog.searchField);
        ASSERT_TRUE (dialogWindow) << "the dialog did not show";
        const auto opened = waitForSteadyStacking();
        ASSERT_GT (opened.indexOf (*dialogWindow), opened.indexOf (mainWindow)) << "the dialog opened behind";

        const auto dialogFrame = display.getFrameArea (*dialogWindow);
        ASSERT_TRUE (dialogFrame);
        ASSERT_TRUE (mainWindowReturn.bringForward (display, mainWindow, *dialogFrame));

        const auto order = waitForSteadyStacking();
        EXPECT_GE (order.indexOf (mainWindow), 0);
        EXPECT_GT (order.indexOf (*dialogWindow), order.indexOf (mainWindow))
            << "the dialog went behind the main window: " << order.joinIntoString (" ");

        EXPECT_TRUE (display.runTool ({ "wmctrl", "-i", "-c", dialogWindow->toStdString() }));
        EXPECT_TRUE (waitUntilGone (*dialogWindow)) << "the dialog did not close";
        // The program notices the chooser's process end a moment later, and
        // takes no close of the main window before.
        EXPECT_TRUE (waitUntilSettled (mainWindow));
    });

    EXPECT_TRUE (area);
}

INSTANTIATE_TEST_SUITE_P (
    Dialogs, ProgramDialogInFrontTest,
    ::testing::Combine (
        ::testing::Values (
            BlockingDialog { "FileChooser",
                             [] (const PrivateDisplay& display, juce::Rectangle<int>)
                             { return display.runTool ({ "xdotool", "key", "ctrl+i" }).has_value(); },
                             "zenity", "--class" },
            BlockingDialog { "Preferences",
                             [] (const PrivateDisplay& display, juce::Rectangle<int> client)
                             { return chooseFromOptionMenu (display, client, 1); },
                             "^Preferences$", "--name" },
            BlockingDialog { "About",
                             [] (const PrivateDisplay& display, juce::Rectangle<int> client)
                             { return chooseFromOptionMenu (display, client, 2); },
                             "^About$", "--name" }),
        ::testing::Values (
            MainWindowReturn { "TitleBarClick", clickTitleBar },
            MainWindowReturn { "ActivatedByTheDesktop",
                               [] (const PrivateDisplay& display, const juce::String& mainWindow, juce::Rectangle<int>)
                               { return display.runTool ({ "wmctrl", "-i", "-a", mainWindow.toStdString() }).has_value(); } })),
    [] (const auto& info) { return std::string (std::get<0> (info.param).name) + std::get<1> (info.param).name; });

// Preferences as they are left behind, key by key.
struct StoredPlace
{
    const char* name;
    std::vector<std::pair<const char*, int>> entries;
};

void PrintTo (const StoredPlace& place, std::ostream* os)
{
    *os << place.name;
}

class ProgramWindowOnScreenTest : public ProgramWindowFixture,
                                  public ::testing::WithParamInterface<StoredPlace>
{
};

// Title bar, borders and bottom edge all within reach; where it opens is
// what it stores, and it opens there again.
TEST_P (ProgramWindowOnScreenTest, ItOpensWhollyWithinTheScreen)
{
    const auto& entries = GetParam().entries;
    storePreferences ([&entries] (juce::XmlElement& root)
    {
        for (const auto& [key, value] : entries)
            root.createNewChildElement (key)->setAttribute ("Value", value);
    });

    std::optional<juce::Rectangle<int>> frame;
    const auto area = runProgram ([&] (const juce::String& windowId) { frame = display.getFrameArea (windowId); });

    ASSERT_TRUE (area && frame);
    EXPECT_TRUE (juce::Rectangle<int> (0, 0, 1280, 1024).contains (*frame)) << frame->toString();
    EXPECT_EQ (storedBounds(), area);

    const auto again = runProgram();
    ASSERT_TRUE (again);
    EXPECT_EQ (*again, *area);
}

INSTANTIATE_TEST_SUITE_P (
    Places, ProgramWindowOnScreenTest,
    ::testing::Values (
        StoredPlace { "TallerThanTheScreen", { { "MainWindowPositionX", 100 }, { "MainWindowPositionY", 100 },
                                               { "MainWindowWidth", 720 }, { "MainWindowHeight", 10000 } } },
        StoredPlace { "TallWithoutAPlace", { { "MainWindowHeight", 1400 } } },
        // What a quit while maximised used to store.
        StoredPlace { "LeftMaximised", { { "MainWindowPositionX", -1 }, { "MainWindowPositionY", -1 },
                                         { "MainWindowWidth", 720 }, { "MainWindowHeight", 1005 } } }),
    [] (const auto& info) { return std::string (info.param.name); });

// Maximised from its title bar and quit so: it stores, and opens next time
// at, the place it had before.
TEST_F (ProgramWindowPlaceTest, QuitMaximisedItKeepsItsNormalPlace)
{
    const juce::Rectangle<int> stored (100, 100, 720, 600);
    storeBounds (stored);

    const auto area = runProgram ([&] (const juce::String& windowId)
    {
        ASSERT_TRUE (display.runTool ({ "wmctrl", "-i", "-r", windowId.toStdString(), "-b", "add,maximized_vert,maximized_horz" }));
        ASSERT_TRUE (waitForWindowState (windowId, "_NET_WM_STATE_MAXIMIZED_VERT"));
        ASSERT_TRUE (waitUntilSettled (windowId));
    });

    ASSERT_TRUE (area);
    EXPECT_NE (*area, stored) << "it was not maximised";
    EXPECT_EQ (storedBounds(), stored);

    const auto again = runProgram();
    ASSERT_TRUE (again);
    EXPECT_EQ (*again, stored);
}

// Holds a process back as a loaded desktop does: stopped (SIGSTOP) for the
// delay, then let run for a moment (SIGCONT), over and over, until it goes.
class HeldBackProcess
{
public:
    HeldBackProcess (pid_t pidToHold, std::chrono::microseconds delay)
        : pid (pidToHold), heldFor (delay), holding ([this] { hold(); })
    {
    }

    ~HeldBackProcess()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            stopping = true;
        }

        changed.notify_all();
        holding.join();
        ::kill (pid, SIGCONT);
    }

private:
    void hold()
    {
        static constexpr std::chrono::milliseconds runningFor { 2 };
        std::unique_lock<std::mutex> lock (mutex);

        while (! stopping)
        {
            ::kill (pid, SIGSTOP);
            changed.wait_for (lock, heldFor, [this] { return stopping; });
            ::kill (pid, SIGCONT);
            changed.wait_for (lock, runningFor, [this] { return stopping; });
        }
    }

    const pid_t pid;
    const std::chrono::microseconds heldFor;
    std::mutex mutex;
    std::condition_variable changed;
    bool stopping = false;
    std::thread holding;
};

// A window manager that answers late (a loaded desktop, a heavy compositor,
// a remote display): openbox held back between short runs. It frames and
// places the window long after the program has asked, and meanwhile the
// window passes through places that are not its own.
class ProgramWindowSlowManagerTest : public ProgramWindowFixture,
                                     public ::testing::WithParamInterface<int>
{
};

// Started and quit four times without a move, each 1.5 s after the window
// shows: each quit stores the same place and height, within the screen,
// however late the answers come.
TEST_P (ProgramWindowSlowManagerTest, StartsWithoutAMoveStoreTheSamePlace)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // What it checks is the order of the window manager's answers; a
    // sanitizer build only stretches minutes of slowed starts further.
    GTEST_SKIP() << "run in the plain build";
#endif
    const auto delayMicroseconds = GetParam();
    const juce::Rectangle<int> reachingPastTheCorner (1200, 900, 720, 600);

    // openbox held back before its own start-up is over can stop taking X
    // events for good (xmessage's window is then never framed either): it
    // frames a window of the program first.
    storeBounds (reachingPastTheCorner);
    ASSERT_TRUE (runProgram()) << "before the window manager is held back";
    storeBounds (reachingPastTheCorner);

    std::unique_ptr<HeldBackProcess> slowing;

    if (delayMicroseconds > 0)
    {
        const auto pid = display.getWindowManagerPid();
        ASSERT_GT (pid, 0);
        slowing = std::make_unique<HeldBackProcess> (pid, std::chrono::microseconds (delayMicroseconds));
    }

    std::optional<juce::Rectangle<int>> first;

    for (int start = 0; start < 4; ++start)
    {
        // Quit a moment after the window first shows, as a user who opened
        // it by mistake: whether or not the window manager has answered.
        juce::String windowId;
        auto program = startProgram (display, windowId);
        ASSERT_NE (program, nullptr) << "start " << start;
        juce::Thread::sleep (1500);
        EXPECT_EQ (quit (*program), 0) << program->getOutput();

        const auto stored = storedBounds();
        ASSERT_TRUE (stored) << "start " << start;
        EXPECT_TRUE (juce::Rectangle<int> (0, 0, 1280, 1024).contains (*stored)) << "start " << start << ": " << stored->toString();

        if (first)
            EXPECT_EQ (*stored, *first) << "start " << start;
        else
            first = stored;
    }
}

INSTANTIATE_TEST_SUITE_P (Delays, ProgramWindowSlowManagerTest, ::testing::Values (0, 20000, 50000, 100000),
                          [] (const auto& info) { return std::to_string (info.param / 1000) + "ms"; });
}
