#include "ApplicationFixture.h"

#include "application/ApplicationMenuManager.h"
#include "application/ApplicationQuit.h"
#include "application/CommandID.h"
#include "gui_support/ChildProgram.h"
#include "gui_support/GuiTestSupport.h"
#include "ui/MainAppWindow.h"
#include "ui/MainWindowManager.h"

#include <string>

// Closing the main window through the window manager while a dialog is up
// must do nothing. Needs a window manager, so the case runs as a child
// process on an X server of its own with openbox.
namespace
{
using pelto_app_test::ApplicationFixture;

constexpr const char* childVariable = "PELTO_DIALOG_CLOSE_CHILD";

struct DialogCommand
{
    const char* name;
    int command;
};

void PrintTo (const DialogCommand& dialog, std::ostream* os)
{
    *os << dialog.name;
}

const DialogCommand dialogCommands[] { { "About", zarnet_menu::showAbout }, { "Preferences", zarnet_menu::showPreferences } };

std::string windowId (juce::Component& window)
{
    return juce::String::toHexString ((juce::pointer_sized_int) window.getPeer()->getNativeHandle()).toStdString();
}

// Asks the window manager to close the window, as its title bar's close
// button does.
void closeThroughTheWindowManager (juce::Component& window)
{
    const auto done = pelto_gui_test::ChildProgram::run ({ "wmctrl", "-i", "-c", "0x" + windowId (window) }, {});
    ASSERT_TRUE (done.has_value()) << "wmctrl failed";
}

// Asks the window manager to close a window until it has gone: a window
// the window manager has only just taken on may miss the first request.
class WindowCloser : private juce::Timer
{
public:
    void closeUntilGone (juce::Component& window)
    {
        target = &window;
        timerCallback();
        startTimer (200);
    }

private:
    void timerCallback() override
    {
        if (target == nullptr)
            stopTimer();
        else
            closeThroughTheWindowManager (*target);
    }

    juce::Component::SafePointer<juce::Component> target;
};

class DialogCloseTest : public ApplicationFixture,
                        public ::testing::WithParamInterface<DialogCommand>
{
};

TEST_P (DialogCloseTest, ClosingTheMainWindowDoesNothing)
{
    if (juce::SystemStats::getEnvironmentVariable (childVariable, {}).isEmpty())
        GTEST_SKIP() << "runs as a child of MainWindowCloseWithADialogUp";

    startApplication();
    ASSERT_TRUE (waitForStartupToFinish());
    zarnet_application::QuitRequestRecorder quits;
    auto* mainWindow = zarnet_ui::MainWindowManager::getInstance()->getMainWindow();

    WindowCloser dialogCloser;

    pelto_gui_test::whenDialogShows ([mainWindow, &dialogCloser] (juce::DialogWindow& dialog)
    {
        closeThroughTheWindowManager (*mainWindow);
        // Delivered after the first close: once the dialog has gone, the
        // main window has had its close request.
        dialogCloser.closeUntilGone (dialog);
    });

    auto& commands = zarnet_menu::ApplicationMenuManager::getInstance()->getCommandManager();
    ASSERT_TRUE (commands.invokeDirectly (GetParam().command, false));

    EXPECT_EQ (quits.getNumQuitRequests(), 0);
    EXPECT_EQ (zarnet_ui::MainWindowManager::getInstance()->getMainWindow(), mainWindow);
}

INSTANTIATE_TEST_SUITE_P (Dialogs, DialogCloseTest, ::testing::ValuesIn (dialogCommands),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (DialogCloseOnADesktop, MainWindowCloseWithADialogUp)
{
    // A bound for a hung dialog, not a measured time.
    pelto_gui_test::runOnAPrivateDesktop ("Dialogs/DialogCloseTest.*", childVariable, 2, 60000);
}
}
