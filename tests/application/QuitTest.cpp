#include "ApplicationFixture.h"

#include "application/ApplicationMenuManager.h"
#include "application/ApplicationQuit.h"
#include "application/CommandID.h"
#include "data/DataEditStatus.h"
#include "gui_support/ChildProgram.h"
#include "gui_support/GuiTestSupport.h"
#include "midi/MidiDeviceManager.h"
#include "support/MessageLoop.h"
#include "ui/MainAppWindow.h"
#include "ui/MainWindowManager.h"
#include "ui/ModalDialogState.h"

#include <csignal>
#include <memory>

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

    static void makeAnEdit()
    {
        application::DataEditStatus::getInstance()->setEdited();
    }

    static void pressTheCloseButton()
    {
        zarnet_ui::MainWindowManager::getInstance()->getMainWindow()->closeButtonPressed();
    }
};

// Answers the quit question with the button of that caption if it is asked
// while this object lives. The question runs a nested modal loop inside the
// call under test, so once that call has returned it was asked or never will
// be.
class QuitQuestionAnswer
{
public:
    explicit QuitQuestionAnswer (const juce::String& caption)
    {
        answerWhenAsked (caption, state);
    }

    ~QuitQuestionAnswer() { state->armed = false; }

    bool wasAsked() const { return state->asked; }

private:
    struct State
    {
        bool armed = true;
        bool asked = false;
    };

    static void answerWhenAsked (const juce::String& caption, std::shared_ptr<State> state)
    {
        juce::MessageManager::callAsync ([caption, state]
        {
            if (! state->armed)
                return;

            auto* window = dynamic_cast<juce::DialogWindow*> (juce::Component::getCurrentlyModalComponent());

            if (window == nullptr)
            {
                answerWhenAsked (caption, state);
                return;
            }

            state->asked = true;

            if (auto* button = pelto_gui_test::findTextButton (*window, caption))
                pelto_gui_test::clickOn (*button);
            else
                ADD_FAILURE() << "no button " << caption;
        });
    }

    std::shared_ptr<State> state = std::make_shared<State>();
};

// Quits are counted, not made: each test checks right after its call whether
// one was asked for. QuitInOwnProcess proves that a real one ends the loop.
class QuitCheckTest : public QuitTest
{
protected:
    int numQuitRequests() const { return quits.getNumQuitRequests(); }

    zarnet_application::QuitRequestRecorder quits;
};

struct QuitAnswer
{
    const char* caption;
    bool quits;
};

class QuitAnswerTest : public QuitCheckTest,
                       public ::testing::WithParamInterface<QuitAnswer>
{
};

TEST_P (QuitAnswerTest, WithUnsentChangesOnlyYesQuits)
{
    makeAnEdit();
    QuitQuestionAnswer answer (GetParam().caption);

    auto& commands = zarnet_menu::ApplicationMenuManager::getInstance()->getCommandManager();
    EXPECT_EQ (commands.invokeDirectly (zarnet_menu::exitApplication, false), GetParam().quits);

    EXPECT_TRUE (answer.wasAsked());
    EXPECT_EQ (numQuitRequests(), GetParam().quits ? 1 : 0);
    EXPECT_FALSE (ui::ModalDialogState::getInstance()->isModalDialogShowing());
}

TEST_P (QuitAnswerTest, TheCloseButtonAsksTheSameQuestion)
{
    makeAnEdit();
    QuitQuestionAnswer answer (GetParam().caption);

    pressTheCloseButton();

    EXPECT_TRUE (answer.wasAsked());
    EXPECT_EQ (numQuitRequests(), GetParam().quits ? 1 : 0);
}

// How log-out and shut-down ask the program to end.
TEST_P (QuitAnswerTest, ASignalToEndAsksTheSameQuestion)
{
    makeAnEdit();
    QuitQuestionAnswer answer (GetParam().caption);

    ASSERT_EQ (std::raise (SIGTERM), 0);

    EXPECT_TRUE (pelto_test::pumpMessagesUntil ([&answer] { return answer.wasAsked(); }));
    pelto_test::dispatchPendingMessages();
    EXPECT_EQ (numQuitRequests(), GetParam().quits ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P (Answers, QuitAnswerTest,
                          ::testing::Values (QuitAnswer { "Yes", true }, QuitAnswer { "No", false },
                                             QuitAnswer { "Cancel", false }),
                          [] (const auto& info) { return juce::String (info.param.caption).toStdString(); });

TEST_F (QuitCheckTest, WithoutChangesQuitsWithoutAsking)
{
    QuitQuestionAnswer answer ("No");

    pressTheCloseButton();

    EXPECT_FALSE (answer.wasAsked());
    EXPECT_EQ (numQuitRequests(), 1);
}

TEST_F (QuitCheckTest, WhileAPortScanRunsTheAnswerYesStaysSilently)
{
    makeAnEdit();
    // The flag the device manager keeps down from a scan's start to its end.
    midi::midiDeviceScanIdle = false;

    for (const auto byCommand : { false, true })
    {
        QuitQuestionAnswer answer ("Yes");

        if (byCommand)
        {
            EXPECT_FALSE (zarnet_menu::ApplicationMenuManager::getInstance()->getCommandManager()
                              .invokeDirectly (zarnet_menu::exitApplication, false));
        }
        else
        {
            pressTheCloseButton();
        }

        EXPECT_TRUE (answer.wasAsked()) << "the question comes first";
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr) << "no message after the refusal";
    }

    EXPECT_EQ (numQuitRequests(), 0);
    midi::midiDeviceScanIdle = true;
}

TEST_F (QuitCheckTest, WithADialogUpTheQuitCommandDoesNothing)
{
    makeAnEdit();
    ui::ModalDialogState::getInstance()->setModalDialogShowing (true);
    QuitQuestionAnswer answer ("Yes");

    // Reported as done, so that JUCE looks no further along the command chain.
    auto& commands = zarnet_menu::ApplicationMenuManager::getInstance()->getMenuCommands();
    EXPECT_TRUE (commands.perform (juce::ApplicationCommandTarget::InvocationInfo (zarnet_menu::exitApplication)));

    EXPECT_FALSE (answer.wasAsked());
    EXPECT_EQ (numQuitRequests(), 0);
    ui::ModalDialogState::getInstance()->setModalDialogShowing (false);
}

TEST_F (QuitCheckTest, WithADialogUpTheCloseButtonDoesNotQuitUnsentChanges)
{
    makeAnEdit();
    ui::ModalDialogState::getInstance()->setModalDialogShowing (true);
    QuitQuestionAnswer answer ("Yes");

    // The question cannot open and counts as Cancel.
    pressTheCloseButton();

    EXPECT_FALSE (answer.wasAsked());
    EXPECT_EQ (numQuitRequests(), 0);
    ui::ModalDialogState::getInstance()->setModalDialogShowing (false);
}

// The close button with unsent changes, Yes, then the message loop must end
// at once, although no further event arrives.
TEST_F (QuitTest, TheMessageLoopEndsRightAfterTheQuitQuestion)
{
    if (juce::SystemStats::getEnvironmentVariable (quitChildVariable, {}).isEmpty())
        GTEST_SKIP() << "runs as a child of MessageLoopEndsAfterAnsweredQuitQuestion";

    makeAnEdit();
    auto answer = std::make_shared<std::unique_ptr<QuitQuestionAnswer>>();
    juce::MessageManager::callAsync ([answer]
    {
        *answer = std::make_unique<QuitQuestionAnswer> ("Yes");
        pressTheCloseButton();
    });

    juce::MessageManager::getInstance()->runDispatchLoop();
    EXPECT_TRUE (*answer != nullptr && (*answer)->wasAsked());
}

TEST (QuitInOwnProcess, MessageLoopEndsAfterAnsweredQuitQuestion)
{
    const auto self = pelto_gui_test::getTestProgramFile();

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

    // Read also from a killed child: what it printed tells where it hung.
    const auto output = child.readAllProcessOutput();
    EXPECT_TRUE (ended) << "the message loop did not end after the quit\n" << output;
    EXPECT_EQ (child.getExitCode(), 0u) << output;
}
}
