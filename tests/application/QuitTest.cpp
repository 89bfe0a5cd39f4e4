#include "ApplicationFixture.h"

#include "application/ApplicationMenuManager.h"
#include "application/CommandID.h"
#include "data/DataEditStatus.h"
#include "midi/MidiDeviceManager.h"
#include "support/MessagePump.h"
#include "ui/MainAppWindow.h"
#include "ui/MainWindowManager.h"
#include "ui/ModalDialogState.h"

namespace
{
using pelto_app_test::ApplicationFixture;

// The program's own message loop, run to its end in a process of its own:
// once the loop has ended it cannot run again in the same process.
constexpr const char* quitChildVariable = "PELTO_QUIT_CHILD";

class QuitTest : public ApplicationFixture
{
protected:
    void SetUp() override
    {
        startApplication();
        ASSERT_TRUE (waitForStartupToFinish());
    }

    // Answers the quit question with the button of that caption.
    static void answerWith (const juce::String& caption)
    {
        pelto_app_test::whenDialogShows ([caption] (juce::DialogWindow& window)
        {
            if (auto* button = pelto_app_test::findTextButton (window, caption))
                pelto_app_test::clickOn (*button);
            else
                ADD_FAILURE() << "no button " << caption;
        });
    }

    static void makeAnEdit()
    {
        application::DataEditStatus::getInstance()->setEdited();
    }

    // The quit is made from a message of its own: delivers what is pending.
    static bool quitWasRequested()
    {
        auto* messageManager = juce::MessageManager::getInstance();
        return pelto_test::pumpMessagesUntil ([messageManager] { return messageManager->hasStopMessageBeenSent(); }, 500);
    }
};

struct QuitAnswer
{
    const char* caption;
    bool quits;
};

class QuitAnswerTest : public QuitTest,
                       public ::testing::WithParamInterface<QuitAnswer>
{
};

TEST_P (QuitAnswerTest, WithUnsentChangesOnlyYesQuits)
{
    makeAnEdit();
    answerWith (GetParam().caption);

    auto& commands = zarnet_menu::ApplicationMenuManager::getInstance()->getCommandManager();
    EXPECT_EQ (commands.invokeDirectly (zarnet_menu::exitApplication, false), GetParam().quits);
    EXPECT_EQ (quitWasRequested(), GetParam().quits);
    EXPECT_FALSE (ui::ModalDialogState::getInstance()->isModalDialogShowing());
}

INSTANTIATE_TEST_SUITE_P (Answers, QuitAnswerTest,
                          ::testing::Values (QuitAnswer { "Yes", true }, QuitAnswer { "No", false },
                                             QuitAnswer { "Cancel", false }),
                          [] (const auto& info) { return juce::String (info.param.caption).toStdString(); });

TEST_F (QuitTest, WithoutChangesQuitsWithoutAsking)
{
    zarnet_ui::MainWindowManager::getInstance()->getMainWindow()->closeButtonPressed();

    EXPECT_TRUE (quitWasRequested());
}

TEST_F (QuitTest, WhileAPortScanRunsTheAnswerYesStaysSilently)
{
    makeAnEdit();
    // The flag the device manager keeps down from a scan's start to its end.
    midi::midiDeviceScanIdle = false;
    answerWith ("Yes");

    zarnet_ui::MainWindowManager::getInstance()->getMainWindow()->closeButtonPressed();

    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr) << "no message after the refusal";
    EXPECT_FALSE (quitWasRequested());
    midi::midiDeviceScanIdle = true;
}

TEST_F (QuitTest, WithADialogUpTheQuitCommandDoesNothing)
{
    ui::ModalDialogState::getInstance()->setModalDialogShowing (true);

    // Reported as done, so that JUCE looks no further along the command chain.
    auto& commands = zarnet_menu::ApplicationMenuManager::getInstance()->getMenuCommands();
    EXPECT_TRUE (commands.perform (juce::ApplicationCommandTarget::InvocationInfo (zarnet_menu::exitApplication)));
    EXPECT_FALSE (quitWasRequested());

    ui::ModalDialogState::getInstance()->setModalDialogShowing (false);
}

// The close button with unsent changes, Yes, then the message loop must end
// at once, although no further event arrives.
TEST_F (QuitTest, TheMessageLoopEndsRightAfterTheQuitQuestion)
{
    if (juce::SystemStats::getEnvironmentVariable (quitChildVariable, {}).isEmpty())
        GTEST_SKIP() << "runs as a child of MessageLoopEndsAfterAnsweredQuitQuestion";

    makeAnEdit();
    juce::MessageManager::callAsync ([]
    {
        answerWith ("Yes");
        zarnet_ui::MainWindowManager::getInstance()->getMainWindow()->closeButtonPressed();
    });

    juce::MessageManager::getInstance()->runDispatchLoop();
    SUCCEED();
}

TEST (QuitInOwnProcess, MessageLoopEndsAfterAnsweredQuitQuestion)
{
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);

    ::setenv (quitChildVariable, "1", 1);
    juce::ChildProcess child;
    ASSERT_TRUE (child.start (juce::StringArray { self.getFullPathName(),
                                                  "--gtest_filter=QuitTest.TheMessageLoopEndsRightAfterTheQuitQuestion" },
                              juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
    ::unsetenv (quitChildVariable);

    // A bound for a hung loop, not a measured time.
    const auto ended = child.waitForProcessToFinish (30000);

    if (! ended)
        child.kill();

    EXPECT_TRUE (ended) << "the message loop did not end after the quit";
    EXPECT_EQ (child.getExitCode(), 0u) << child.readAllProcessOutput();
}
}
