#include "ApplicationFixture.h"

#include "application/ApplicationMenuManager.h"
#include "application/ApplicationQuit.h"
#include "application/CommandID.h"
#include "data/DataEditStatus.h"
#include "gui_support/ChildProgram.h"
#include "gui_support/GuiTestSupport.h"
#include "midi/MidiDeviceManager.h"
#include "support/MessageLoop.h"
#include "preferences/PreferencesData.h"
#include "resources/CWQVResource.h"
#include "ui/AboutComponent.h"
#include "ui/MainAppWindow.h"
#include "ui/MainWindowManager.h"
#include "ui/ModalDialogState.h"
#include "ui/PreferencesDialog.h"

#include <algorithm>
#include <csignal>
#include <memory>
#include <optional>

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

// Signals come from the desktop: log-out and shut-down (SIGTERM), the
// terminal going (SIGHUP), Ctrl+C (SIGINT).
struct EndingSignal
{
    const char* name;
    int number;
};

void PrintTo (const EndingSignal& signal, std::ostream* os)
{
    *os << signal.name;
}

const EndingSignal endingSignals[] { { "SIGTERM", SIGTERM }, { "SIGHUP", SIGHUP }, { "SIGINT", SIGINT } };

std::string nameOf (const ::testing::TestParamInfo<EndingSignal>& info)
{
    return info.param.name;
}

const zarnet_application::DesktopQuitRequest& desktopQuitOf (const peltoLibrarianApplication& application)
{
    return *application.getDesktopQuitRequest();
}

class SecondSignalTest : public QuitCheckTest,
                         public ::testing::WithParamInterface<EndingSignal>
{
};

// Closing the terminal or ending the session while the question waits for
// an answer: the second signal does not wait for it.
TEST_P (SecondSignalTest, WhileTheQuestionIsUpASecondSignalQuitsAtOnce)
{
    makeAnEdit();
    const auto signalNumber = GetParam().number;
    juce::String askedTitle;
    int quitsWhileAsking = -1;

    pelto_gui_test::whenDialogShows ([&] (juce::DialogWindow& question)
    {
        askedTitle = question.getName();
        EXPECT_EQ (std::raise (signalNumber), 0);
        pelto_test::pumpMessagesUntil ([this] { return numQuitRequests() > 0; });
        quitsWhileAsking = numQuitRequests();

        // The recorder keeps the loop running: the test answers for the user.
        if (auto* cancel = pelto_gui_test::findTextButton (question, "Cancel"))
            cancel->triggerClick();
        else
            question.exitModalState (0);
    });

    ASSERT_EQ (std::raise (signalNumber), 0);
    EXPECT_TRUE (pelto_test::pumpMessagesUntil ([&]
    {
        return askedTitle.isNotEmpty() && juce::Component::getCurrentlyModalComponent() == nullptr;
    }));
    pelto_test::dispatchPendingMessages();

    EXPECT_EQ (askedTitle, getLocalizedText ("FileDiscardCheckTitle"));
    EXPECT_EQ (quitsWhileAsking, 1);
    EXPECT_EQ (numQuitRequests(), 1) << "the Cancel adds nothing";
    EXPECT_FALSE (desktopQuitOf (*application).isWaiting());
}

INSTANTIATE_TEST_SUITE_P (Signals, SecondSignalTest, ::testing::ValuesIn (endingSignals), nameOf);

struct DialogCase
{
    const char* name;
    bool (*show)();
};

void PrintTo (const DialogCase& c, std::ostream* os)
{
    *os << c.name;
}

class DialogQuitTest : public QuitCheckTest,
                       public ::testing::WithParamInterface<DialogCase>
{
protected:
    // Shows the dialog and runs the action inside it once it holds the
    // keyboard; the dialog is closed by the test if it is still up a while
    // after the action (answers whether it had to be).
    bool showDialogAndRun (std::function<void (juce::DialogWindow&)> action)
    {
        FallbackCloser closer;

        pelto_gui_test::whenDialogShows ([action, &closer] (juce::DialogWindow& dialog)
        {
            juce::Component::SafePointer<juce::DialogWindow> window (&dialog);
            action (dialog);

            if (window != nullptr)
                closer.closeLater (*window);
        });

        GetParam().show();
        return closer.closed;
    }

    // A bound for a dialog the test could not close, not a time-out under test.
    struct FallbackCloser : private juce::Timer
    {
        ~FallbackCloser() override { stopTimer(); }

        void closeLater (juce::DialogWindow& dialog)
        {
            window = &dialog;
            startTimer (10000);
        }

        void timerCallback() override
        {
            stopTimer();

            if (window != nullptr)
            {
                closed = true;
                window->exitModalState (0);
            }
        }

        juce::Component::SafePointer<juce::DialogWindow> window;
        bool closed = false;
    };
};

// Runs as a child on an X server of its own with a window manager: the
// keys go to whichever window the desktop has made active.
constexpr const char* dialogQuitChildVariable = "PELTO_DIALOG_QUIT_CHILD";

// With unsent changes the question cannot come while another dialog is up:
// the quit waits, the dialog keeps its keyboard, and the question comes once
// the dialog has closed.
TEST_P (DialogQuitTest, WithUnsentChangesTheQuitAsksOnceTheDialogHasClosed)
{
    if (juce::SystemStats::getEnvironmentVariable (dialogQuitChildVariable, {}).isEmpty())
        GTEST_SKIP() << "runs as a child of DialogQuitOnADesktop";

    makeAnEdit();
    bool waitedQuietly = false;

    const auto closedByTheTest = showDialogAndRun ([&] (juce::DialogWindow& dialog)
    {
        // The window manager activates a new window on its own time.
        const auto dialogId = juce::String ((juce::pointer_sized_int) dialog.getPeer()->getNativeHandle());
        EXPECT_TRUE (pelto_test::pumpMessagesUntil ([&dialogId]
        {
            const auto active = pelto_gui_test::ChildProgram::run ({ "xdotool", "getactivewindow" }, {});
            const auto focused = pelto_gui_test::ChildProgram::run ({ "xdotool", "getwindowfocus" }, {});
            return active && focused && active->trim() == dialogId && focused->trim() == dialogId;
        })) << "the dialog never took the keyboard";

        EXPECT_EQ (std::raise (SIGTERM), 0);
        waitedQuietly = pelto_test::pumpMessagesUntil ([this] { return desktopQuitOf (*application).isWaiting(); });
        pelto_test::dispatchPendingMessages();
        waitedQuietly = waitedQuietly && juce::Component::getCurrentlyModalComponent() == &dialog && numQuitRequests() == 0;

        // The user's Escape, through the X server to the window that has
        // the keyboard; pressed again if a slow dialog missed it.
        juce::Component::SafePointer<juce::DialogWindow> window (&dialog);
        const auto isUp = [&window] { return window != nullptr && window->isCurrentlyModal(); };

        for (int press = 0; press < 10 && isUp(); ++press)
        {
            EXPECT_TRUE (pelto_gui_test::ChildProgram::run ({ "xdotool", "key", "Escape" }, {}));
            pelto_test::pumpMessagesUntil ([&isUp] { return ! isUp(); }, 500);
        }
    });

    QuitQuestionAnswer answer ("Yes");
    EXPECT_TRUE (pelto_test::pumpMessagesUntil ([&answer] { return answer.wasAsked(); }));
    pelto_test::dispatchPendingMessages();

    EXPECT_TRUE (waitedQuietly) << "asked or quit while the dialog was up";
    EXPECT_FALSE (closedByTheTest) << "the dialog's Escape did not close it";
    EXPECT_EQ (numQuitRequests(), 1);
}

TEST_P (DialogQuitTest, ASecondSignalWhileTheDialogIsUpQuitsAtOnce)
{
    makeAnEdit();
    int quitsAfterFirst = -1;
    int quitsAfterSecond = -1;

    showDialogAndRun ([&] (juce::DialogWindow& dialog)
    {
        EXPECT_EQ (std::raise (SIGTERM), 0);
        pelto_test::pumpMessagesUntil ([this] { return desktopQuitOf (*application).isWaiting(); });
        quitsAfterFirst = numQuitRequests();

        EXPECT_EQ (std::raise (SIGTERM), 0);
        pelto_test::pumpMessagesUntil ([this] { return numQuitRequests() > 0; });
        quitsAfterSecond = numQuitRequests();

        // The recorder keeps the loop running.
        dialog.exitModalState (0);
    });

    pelto_test::dispatchPendingMessages();
    EXPECT_EQ (quitsAfterFirst, 0);
    EXPECT_EQ (quitsAfterSecond, 1);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr) << "no question after the quit";
    EXPECT_EQ (numQuitRequests(), 1);
}

INSTANTIATE_TEST_SUITE_P (Dialogs, DialogQuitTest,
                          ::testing::Values (DialogCase { "About", &showAboutDialog },
                                             DialogCase { "Preferences", &showPreferencesDialog }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (DialogQuitOnADesktop, TheDialogKeepsItsKeyboardAndTheQuitAsksAfterIt)
{
    // A bound for a hung dialog, not a measured time.
    pelto_gui_test::runOnAPrivateDesktop ("Dialogs/DialogQuitTest.WithUnsentChangesTheQuitAsksOnceTheDialogHasClosed/*",
                                          dialogQuitChildVariable, 2, 120000);
}

// The start-up port scan held open until the test lets it end.
class ScanQuitTest : public ApplicationFixture
{
protected:
    void SetUp() override
    {
        midi::MidiDeviceManager::setScannerReplyWait ([scanEnd = scanEnd] (juce::Thread& scanner, int)
        {
            while (! scanEnd->wait (20) && ! scanner.threadShouldExit())
            {
            }
        });

        storePreferences ([] (juce::XmlElement& root) { root.createNewChildElement ("AutoReceive")->setAttribute ("Value", "1"); });
        startApplication();
    }

    void TearDown() override
    {
        scanEnd->signal();
    }

    size_t identityRequests() const
    {
        const auto received = device.received();
        return (size_t) std::count (received.begin(), received.end(), pelto_test::identityRequest);
    }

    std::shared_ptr<juce::WaitableEvent> scanEnd = std::make_shared<juce::WaitableEvent> (true);
    zarnet_application::QuitRequestRecorder quits;
};

struct ScanQuitCase
{
    const char* name;
    bool unsent;
};

void PrintTo (const ScanQuitCase& c, std::ostream* os)
{
    *os << c.name;
}

class ScanQuitAnswerTest : public ScanQuitTest,
                           public ::testing::WithParamInterface<ScanQuitCase>
{
};

// An edit during the scan: a file dropped on a list.
TEST_P (ScanQuitAnswerTest, AQuitAskedForDuringTheScanGoesAheadAtItsEnd)
{
    if (GetParam().unsent)
        application::DataEditStatus::getInstance()->setEdited();

    std::optional<pelto_gui_test::DialogCounter> duringTheScan (std::in_place);
    ASSERT_EQ (std::raise (SIGTERM), 0);
    ASSERT_TRUE (pelto_test::pumpMessagesUntil ([this] { return desktopQuitOf (*application).isWaiting(); }));
    pelto_test::dispatchPendingMessages();
    EXPECT_EQ (quits.getNumQuitRequests(), 0) << "not while the scan runs";
    EXPECT_EQ (duringTheScan->count(), 0) << "nothing asked while the scan runs";
    duringTheScan.reset();

    std::optional<QuitQuestionAnswer> answer;

    if (GetParam().unsent)
        answer.emplace ("Yes");

    scanEnd->signal();
    ASSERT_TRUE (waitForStartupToFinish());
    pelto_test::dispatchPendingMessages();

    EXPECT_EQ (quits.getNumQuitRequests(), 1);
    EXPECT_EQ (answer && answer->wasAsked(), GetParam().unsent);
    EXPECT_EQ (identityRequests(), 0u) << "no receive at start-up once the quit has gone ahead";
}

INSTANTIATE_TEST_SUITE_P (Sets, ScanQuitAnswerTest,
                          ::testing::Values (ScanQuitCase { "NothingUnsent", false }, ScanQuitCase { "Unsent", true }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (ScanQuitTest, ASecondSignalDuringTheScanQuitsAtOnce)
{
    application::DataEditStatus::getInstance()->setEdited();
    pelto_gui_test::DialogCounter shown;

    ASSERT_EQ (std::raise (SIGTERM), 0);
    EXPECT_TRUE (pelto_test::pumpMessagesUntil ([this] { return desktopQuitOf (*application).isWaiting(); }));
    ASSERT_EQ (std::raise (SIGHUP), 0);

    EXPECT_TRUE (pelto_test::pumpMessagesUntil ([this] { return quits.getNumQuitRequests() == 1; }));
    EXPECT_FALSE (midi::midiDeviceScanIdle) << "the scan still ran";
    EXPECT_EQ (shown.count(), 0) << "nothing asked";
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
