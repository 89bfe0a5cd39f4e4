/*
 * Drives the MIDI communication dialog with a job the test steps through, and checks how each run
 * ends: the value the dialog returns, which buttons and texts it shows, its size, that the
 * manager's job lock is left exactly once, and that no job thread outlives the dialog. The fixture
 * points a device manager at simulated ports and a scan clock, and deletes that manager after each
 * test. Most tests run showMidiCommunicationDialog's modal loop and act in
 * whenCommunicationDialogShows callbacks, whose first lambda says when the second acts. The layout
 * tests instead put the dialog in a window without a modal loop and pump messages themselves.
 */
#include <gtest/gtest.h>

#include "gui_support/CommunicationDialogSupport.h"
#include "gui_support/GuiTestSupport.h"
#include "midi/MidiCommunicationProcess.h"
#include "midi/MidiCommunicationResult.h"
#include "midi/MidiDeviceManager.h"
#include "resources/CWQVResource.h"
#include "support/MessageLoop.h"
#include "support/ScanClock.h"
#include "support/SimulatedDevice.h"
#include "support/SimulatedDevicePorts.h"
#include "ui/DialogWithNoCloseButton.h"
#include "ui/MidiCommunicationDialog.h"
#include "ui/ModalDialogState.h"

#include <atomic>
#include <thread>
#include <vector>

namespace
{
using pelto_gui_test::CommunicationDialogParts;
using pelto_gui_test::whenCommunicationDialogShows;

// A job the test steps through. Each step publishes its progress and texts
// on the job's thread; a holding step then waits until the test lets it go
// on, or until the thread is told to exit, which cancels the job.
class ScriptedJob : public midi::MidiCommunicationProcess
{
public:
    // One step: progress from 0 to 1, the status and detail texts, and whether the job then waits
    // for letGo.
    struct Step
    {
        float progress;
        juce::String status;
        juce::String detail;
        bool holds;
    };

    ScriptedJob (std::vector<Step> stepsToRun, int32_t resultToGive)
        : steps (std::move (stepsToRun)), result (resultToGive)
    {
    }

    int32_t run() override
    {
        // Counted so that tests can tell a job that never started, with runs at 0, from one that
        // ran.
        ++runs;

        for (const auto& step : steps)
        {
            // Progress, status and detail are published in this order, so a step's detail can
            // arrive after its status.
            setProgress (step.progress);
            setStatusMessage (step.status);
            setDetailMessage (step.detail);

            // A hold that ends without letGo means the thread was asked to exit, or the ignore
            // time ran out; either way the job returns as canceled.
            if (step.holds && ! waitUntilLetGo())
            {
                stopIfCanceled();
                // ended is signalled on both return paths, so a waiter sees the job finished
                // whichever way it ended.
                ended.signal();
                return zarnet_midi::MidiCommunicationCanceled;
            }
        }

        ended.signal();
        return result;
    }

    // Only 0 counts as success; every other code, canceled included, makes the dialog wait for OK
    // in the tests below.
    bool isSucceeded (int32_t code) const override { return code == 0; }
    juce::String getTitle() const override { return "Scripted job"; }

    // goOn resets itself after releasing one wait, so each holding step needs its own letGo; a
    // letGo given before the wait is kept until then.
    void letGo() { goOn.signal(); }

    // A holding step then also ignores the request to exit, for at most
    // that long.
    void ignoreExitFor (int milliseconds) { exitIgnoredMs = milliseconds; }

    // Atomic because run increments it on the job's thread while the test reads it on its own
    // thread; ended is manual-reset, so once run returns it stays signalled and wait (0) reports
    // that without blocking.
    std::atomic<int> runs { 0 };
    // Signalled when run returns.
    juce::WaitableEvent ended { true };

private:
    bool waitUntilLetGo()
    {
        // With an ignore time set, the hold is a single timed wait that never looks at
        // threadShouldExit, and it gives false after that many milliseconds without letGo.
        if (exitIgnoredMs > 0)
            return goOn.wait (exitIgnoredMs);

        // Otherwise goOn is polled in 2 ms waits, so a request to exit is noticed within about
        // that time.
        while (! goOn.wait (2))
            if (threadShouldExit())
                return false;

        return true;
    }

    const std::vector<Step> steps;
    const int32_t result;
    juce::WaitableEvent goOn;
    // Written by the test and read on the job's thread, hence atomic.
    std::atomic<int> exitIgnoredMs { 0 };
};

// Used for the simulated ports' input and output names, and SetUp names both of the manager's
// ports after it.
constexpr const char* portName = "Pelto dialog test";

class MidiCommunicationDialogTest : public ::testing::Test
{
protected:

    void SetUp() override
    {
        // The reply wait comes from the test clock and is set before the manager is obtained;
        // TearDown clears it only after the manager is deleted.
        midi::MidiDeviceManager::setScannerReplyWait (clock.replyWait());
        manager = midi::MidiDeviceManager::getInstance();
        manager->deviceFamilyId = pelto_test::SimulatedDevice::familyId;
        // Starts with automatic scanning off and both ports named, so a job uses the simulated
        // ports without a scan.
        useNamedPorts (portName);
    }

    // The manager is set up for this test's ports and clock, which go with
    // the test: so does the manager, and the next test makes its own.
    void TearDown() override
    {
        // If no manager exists, this deletes a null pointer, which does nothing.
        delete midi::MidiDeviceManager::getInstanceWithoutCreating();
        midi::MidiDeviceManager::setScannerReplyWait ({});
    }

    void useNamedPorts (const juce::String& name)
    {
        manager->setAutoScan (false);
        manager->setInputPortName (name);
        manager->setOutputPortName (name);
    }

    void scanForDevice()
    {
        // Scanning is turned back on and started, then messages are pumped until the scan reports
        // idle; a failed ASSERT here returns only from this helper, not from the calling test.
        manager->setAutoScan (true);
        manager->startScan();
        ASSERT_TRUE (pelto_test::pumpMessagesUntil ([] { return midi::midiDeviceScanIdle; }));
    }

    // Another thread could take the job lock: no job is marked as running.
    bool jobLockIsFree()
    {
        // The probe runs on another thread because jobLock is a juce::CriticalSection, which is
        // re-entrant, so tryEnter on the message thread would succeed even while that thread holds
        // it.
        bool free = false;
        std::thread other ([this, &free]
        {
            free = manager->jobLock().tryEnter();

            // A successful probe leaves the lock at once, so checking never keeps it held.
            if (free)
                manager->jobLock().exit();
        });
        other.join();
        return free;
    }

    static bool modalDialogShowing() { return ui::ModalDialogState::getInstance()->isModalDialogShowing(); }

    pelto_test::ScanClock clock;
    pelto_test::SimulatedDevice device;
    // Declared after device, so it is built from a device that already exists and destroyed before
    // it.
    pelto_test::SimulatedDevicePorts ports { device, portName, portName };
    // Not owned here; TearDown deletes the instance through the manager class.
    midi::MidiDeviceManager* manager = nullptr;
};

TEST_F (MidiCommunicationDialogTest, ASuccessfulJobClosesTheDialogByItselfWithZero)
{
    // One holding step, so the dialog can be seen mid-job; the letGo in the callback then lets the
    // job finish with no error.
    ScriptedJob job ({ { 0.25f, "Working", {}, true } }, zarnet_midi::MidiCommunicationNoError);

    // Each default is the opposite of what the test expects, so the expectations fail if the
    // callback never runs.
    struct Seen
    {
        bool modalDialogShowing = false;
        bool lockFree = true;
        bool cancelOffered = false;
        bool okShown = true;
        bool hasCloseButton = true;
        int titleBarButtons = -1;
        juce::String title;
    };

    Seen seen;
    whenCommunicationDialogShows ([] (auto& parts) { return parts.status.getText() == "Working"; },
                                  [&] (CommunicationDialogParts& parts)
    {
        // The dialog's enclosing window, whose title, close button and title-bar flags are
        // checked.
        auto* window = parts.dialog.findParentComponentOfClass<midi::DialogWithNoCloseButton>();
        seen.modalDialogShowing = modalDialogShowing();
        // Probed inside the callback while the job holds, so the lock must be found taken.
        seen.lockFree = jobLockIsFree();
        seen.cancelOffered = parts.cancel.isVisible() && parts.cancel.isEnabled();
        seen.okShown = parts.ok.isVisible();
        seen.hasCloseButton = window->getCloseButton() != nullptr;
        // Masks the close, minimise and maximise flags; 0 means the window offers none of them.
        seen.titleBarButtons = window->getDesktopWindowStyleFlags() & (juce::ComponentPeer::windowHasCloseButton
                                                                        | juce::ComponentPeer::windowHasMinimiseButton
                                                                        | juce::ComponentPeer::windowHasMaximiseButton);
        seen.title = window->getName();
        // Released after every reading, so the job ends only once the dialog has been seen
        // running.
        job.letGo();
    });

    EXPECT_EQ (showMidiCommunicationDialog ("Send User Data", job), 0);

    EXPECT_EQ (job.runs, 1);
    EXPECT_TRUE (seen.modalDialogShowing);
    EXPECT_FALSE (seen.lockFree) << "the lock marks the running job";
    EXPECT_TRUE (seen.cancelOffered);
    EXPECT_FALSE (seen.okShown);
    EXPECT_FALSE (seen.hasCloseButton);
    EXPECT_EQ (seen.titleBarButtons, 0);
    EXPECT_EQ (seen.title, "Send User Data");
    EXPECT_TRUE (jobLockIsFree());
    EXPECT_FALSE (modalDialogShowing());
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

// One way a job can end without success: the result it returns, whether the test cancels it, and
// the status and detail the dialog must then show.
struct EndCase
{
    const char* name;
    int32_t result;
    bool cancel;
    const char* expectedStatus;   // empty: the result's own text
    const char* expectedDetail;
};

// Lets gtest print a case by its name in failure messages instead of as raw bytes.
void PrintTo (const EndCase& c, std::ostream* os)
{
    *os << c.name;
}

class MidiCommunicationDialogEndTest : public MidiCommunicationDialogTest,
                                       public ::testing::WithParamInterface<EndCase>
{
};

TEST_P (MidiCommunicationDialogEndTest, AJobThatDoesNotSucceedWaitsForOkAndGivesOne)
{
    const auto& end = GetParam();
    // A holding step at half progress with a detail, so the ended dialog can be checked for the
    // last detail and for 50 on the bar.
    ScriptedJob job ({ { 0.5f, "Working", "Step detail", true } }, end.result);

    bool cancelGreyedAtOnce = false;
    whenCommunicationDialogShows ([] (auto& parts) { return parts.status.getText() == "Working"; },
                                  [&] (CommunicationDialogParts& parts)
    {
        // Without cancel, the job is let go and returns the case's failing result.
        if (! end.cancel)
        {
            job.letGo();
            return;
        }

        // Cancel is clicked while the job still holds; right afterwards, cancel must be greyed but
        // still shown, and OK not yet shown.
        pelto_gui_test::clickOn (parts.cancel);
        cancelGreyedAtOnce = ! parts.cancel.isEnabled() && parts.cancel.isVisible() && ! parts.ok.isVisible();
    });

    struct Seen
    {
        juce::String status, detail, okText;
        bool cancelShown = true;
        double progress = -1.0;
    };

    Seen seen;
    // Fires once OK is offered, records the final state, and clicks OK, which makes the dialog
    // return 1.
    whenCommunicationDialogShows ([] (auto& parts) { return parts.offersOk(); },
                                  [&seen] (CommunicationDialogParts& parts)
    {
        seen = { parts.status.getText(), parts.detail.getText(), parts.ok.getButtonText(), parts.cancel.isVisible(),
                 parts.progress.getValue() };
        parts.ok.triggerClick();
    });

    EXPECT_EQ (showMidiCommunicationDialog ("Receive User Data", job), 1);

    EXPECT_EQ (cancelGreyedAtOnce, end.cancel);

    const juce::String expectedStatus = *end.expectedStatus != 0 ? juce::String (end.expectedStatus)
                                                                  : zarnet_midi::getMidiCommunicationMessage (end.result);
    EXPECT_EQ (seen.status, expectedStatus);
    EXPECT_EQ (seen.detail, end.expectedDetail) << "the job's last detail stays";
    EXPECT_EQ (seen.okText, getLocalizedText ("CommonOK"));
    EXPECT_FALSE (seen.cancelShown);
    // The step's progress of 0.5 shows as 50, and the bar keeps its last value after the job ends.
    EXPECT_EQ (seen.progress, 50.0);
    EXPECT_TRUE (jobLockIsFree());
    EXPECT_FALSE (modalDialogShowing());
}

// Failure keeps the job's last status text, Cancel shows the canceled result's message, and each
// instance is named after its case.
INSTANTIATE_TEST_SUITE_P (
    Ends, MidiCommunicationDialogEndTest,
    ::testing::Values (EndCase { "Failure", zarnet_midi::MidiCommunicationErrorReceiveNakOnReceive, false, "Working", "Step detail" },
                       EndCase { "Cancel", zarnet_midi::MidiCommunicationCanceled, true, "", "Step detail" }),
    [] (const auto& info) { return std::string (info.param.name); });

// Return clicks OK once the dialog offers it, as in JUCE's own alert
// windows; while the job runs it neither cancels nor closes anything.
TEST_F (MidiCommunicationDialogTest, ReturnPressesOkOnceItIsOffered)
{
    // A failing result, so that after letGo the dialog waits for OK and Return can be tried on it.
    ScriptedJob job ({ { 0.5f, "Working", {}, true } }, zarnet_midi::MidiCommunicationErrorReceiveNakOnReceive);
    const auto pressReturn = [] (CommunicationDialogParts& parts)
    {
        // The key goes to the dialog's peer, as a real key press would; without a peer, the ASSERT
        // fails and returns from the lambda.
        auto* peer = parts.dialog.getPeer();
        ASSERT_NE (peer, nullptr);
        peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    };

    bool stillRunningAfterReturn = false;
    whenCommunicationDialogShows ([] (auto& parts) { return parts.status.getText() == "Working"; },
                                  [&] (CommunicationDialogParts& parts)
    {
        pressReturn (parts);
        pelto_test::dispatchPendingMessages();
        // Read after the dispatch, so any effect of Return has happened: cancel still enabled and
        // a modal component still up mean the job was not stopped.
        stillRunningAfterReturn = parts.cancel.isEnabled() && juce::Component::getCurrentlyModalComponent() != nullptr;
        job.letGo();
    });

    whenCommunicationDialogShows ([] (auto& parts) { return parts.offersOk(); },
                                  [&pressReturn] (CommunicationDialogParts& parts)
    {
        // A SafePointer becomes null if the window is deleted, so it can still be tested after
        // Return.
        juce::Component::SafePointer<juce::Component> window (parts.dialog.getTopLevelComponent());
        pressReturn (parts);
        pelto_test::dispatchPendingMessages();

        // Closed, so that the test fails instead of waiting for ever.
        if (window != nullptr && window->isCurrentlyModal())
        {
            ADD_FAILURE() << "Return left the dialog up";
            // Ending the modal state with -1 lets showMidiCommunicationDialog return, so the
            // failure is reported.
            window->exitModalState (-1);
        }
    });

    EXPECT_EQ (showMidiCommunicationDialog ("Receive User Data", job), 1);
    EXPECT_TRUE (stillRunningAfterReturn);
}

// How the ports are chosen, by scan with or without an answering device or by name, whether the
// input port refuses to open, and the localized key the status must show.
struct PortCase
{
    const char* name;
    bool autoScan;
    bool deviceAnswers;
    const char* portName;
    bool portRefusesOpening;
    const char* expectedKey;
};

void PrintTo (const PortCase& c, std::ostream* os)
{
    *os << c.name;
}

class MidiCommunicationDialogPortTest : public MidiCommunicationDialogTest,
                                        public ::testing::WithParamInterface<PortCase>
{
};

TEST_P (MidiCommunicationDialogPortTest, PortsThatDoNotOpenRunNoJobAndSayWhy)
{
    const auto& port = GetParam();

    // With autoScan the port comes from a scan; a silent device makes the next search fail, so the
    // scan finds nothing.
    if (port.autoScan)
    {
        if (! port.deviceAnswers)
            device.failNext (pelto_test::Request::search, pelto_test::Fault::silence);

        scanForDevice();
    }
    else
    {
        useNamedPorts (port.portName);
    }

    // Set only after any scan has finished, so the refusal applies to the dialog's attempt to open
    // the port.
    ports.input().refuseOpens (port.portRefusesOpening);

    // No steps, since in every case the job must not run at all and runs stays 0.
    ScriptedJob job ({}, zarnet_midi::MidiCommunicationNoError);

    struct Seen
    {
        juce::String status, detail, okText;
        bool cancelShown = true, detailShown = true;
        double progress = -1.0;
        juce::Rectangle<int> bounds;
    };

    Seen seen;
    whenCommunicationDialogShows ([] (auto& parts) { return parts.offersOk(); },
                                  [&seen] (CommunicationDialogParts& parts)
    {
        seen = { parts.status.getText(), parts.detail.getText(), parts.ok.getButtonText(), parts.cancel.isVisible(),
                 parts.detail.isVisible(), parts.progress.getValue(), parts.dialog.getBounds() };
        parts.ok.triggerClick();
    });

    EXPECT_EQ (showMidiCommunicationDialog ("Receive User Data", job), 1);

    EXPECT_EQ (job.runs, 0);
    EXPECT_EQ (seen.status, getLocalizedText (port.expectedKey));
    EXPECT_EQ (seen.detail, "");
    EXPECT_FALSE (seen.detailShown);
    EXPECT_EQ (seen.okText, getLocalizedText ("CommonOK"));
    EXPECT_FALSE (seen.cancelShown);
    EXPECT_EQ (seen.progress, 0.0);
    // No detail was shown, so the dialog keeps its starting 460 by 150 size.
    EXPECT_EQ (seen.bounds.getWidth(), 460);
    EXPECT_EQ (seen.bounds.getHeight(), 150);
    EXPECT_TRUE (jobLockIsFree());
}

// Only a scan that finds no device gives a key of its own; the other three cases end with the
// failed-to-open-port text.
INSTANTIATE_TEST_SUITE_P (
    Ports, MidiCommunicationDialogPortTest,
    ::testing::Values (PortCase { "ScanFoundNoDevice", true, false, "", false, "ConnectionErrorNotFounddraveniteqz" },
                       PortCase { "ScanFoundTheDeviceButItsPortFails", true, true, "", true, "ConnectionErrorFailedToOpenPort" },
                       PortCase { "NamedPortIsNotListed", false, true, "No such port", false, "ConnectionErrorFailedToOpenPort" },
                       PortCase { "NamedPortFails", false, true, portName, true, "ConnectionErrorFailedToOpenPort" }),
    [] (const auto& info) { return std::string (info.param.name); });

// What the test does while the job holds: nothing, a Cancel click, or ending the window's modal
// state from outside the dialog.
enum class WhileRunning
{
    nothing,
    cancel,
    endModalStateFromOutside
};

struct LockCase
{
    const char* name;
    const char* portName;
    int32_t result;
    WhileRunning whileRunning;
    int expectedResult;
};

void PrintTo (const LockCase& c, std::ostream* os)
{
    *os << c.name;
}

class MidiCommunicationDialogLockTest : public MidiCommunicationDialogTest,
                                        public ::testing::WithParamInterface<LockCase>
{
};

// A hold of the message thread's own, taken before the dialog, shows a lock
// that the dialog left more often than it entered it.
TEST_P (MidiCommunicationDialogLockTest, TheJobLockIsLeftOnceWhicheverWayTheDialogEnds)
{
    const auto& path = GetParam();
    useNamedPorts (path.portName);
    // The step holds only when the test acts during the job; otherwise the job runs straight
    // through to its result.
    ScriptedJob job ({ { 0.5f, "Working", {}, path.whileRunning != WhileRunning::nothing } }, path.result);

    if (path.whileRunning != WhileRunning::nothing)
    {
        whenCommunicationDialogShows ([] (auto& parts) { return parts.status.getText() == "Working"; },
                                      [&path] (CommunicationDialogParts& parts)
        {
            // Cancel goes through the dialog's button; the other path ends the enclosing window's
            // modal state with 0 directly.
            if (path.whileRunning == WhileRunning::cancel)
                parts.cancel.triggerClick();
            else
                parts.dialog.findParentComponentOfClass<juce::DocumentWindow>()->exitModalState (0);
        });
    }

    // OK is pressed only where the dialog waits for it: any non-zero ending except the outside
    // one, where the modal state is already over.
    if (path.whileRunning != WhileRunning::endModalStateFromOutside && path.expectedResult != 0)
        pelto_gui_test::pressOkWhenOffered();

    int result = -1;
    bool stillHeld = false;
    {
        // Held on the message thread across the whole dialog; the dialog's own enters and exits of
        // this re-entrant lock nest inside it, so one exit too many would leave the lock free at
        // the next probe.
        const juce::ScopedLock outerHold (manager->jobLock());
        result = showMidiCommunicationDialog ("Send User Data", job);
        // Probed before outerHold is released, and from another thread.
        stillHeld = ! jobLockIsFree();
    }

    EXPECT_EQ (result, path.expectedResult);
    EXPECT_TRUE (stillHeld) << "the dialog left the lock more often than it entered it";
    EXPECT_TRUE (jobLockIsFree());
    // Since ended is manual-reset, wait (0) tells without blocking whether run had returned by the
    // time the dialog was gone.
    EXPECT_TRUE (job.runs == 0 || job.ended.wait (0)) << "no job outlives its dialog";
}

// PortError names a port that is not listed, so its job never runs and the dialog ends with 1.
INSTANTIATE_TEST_SUITE_P (
    Paths, MidiCommunicationDialogLockTest,
    ::testing::Values (
        LockCase { "Success", portName, zarnet_midi::MidiCommunicationNoError, WhileRunning::nothing, 0 },
        LockCase { "Failure", portName, zarnet_midi::MidiCommunicationErrorTimeout, WhileRunning::nothing, 1 },
        LockCase { "Cancel", portName, zarnet_midi::MidiCommunicationNoError, WhileRunning::cancel, 1 },
        LockCase { "PortError", "No such port", zarnet_midi::MidiCommunicationNoError, WhileRunning::nothing, 1 },
        // A job cut short by the end of the window's modal state has not
        // succeeded, whatever value ended the loop.
        LockCase { "ModalStateEndedWhileTheJobRuns", portName, zarnet_midi::MidiCommunicationNoError,
                   WhileRunning::endModalStateFromOutside, 1 }),
    [] (const auto& info) { return std::string (info.param.name); });

// The dialog in its window without a modal loop, so that the test can look
// at it between the job's steps.
class MidiCommunicationDialogLayoutTest : public MidiCommunicationDialogTest
{
protected:
    void show (midi::MidiCommunicationDialog& dialog)
    {
        // A new window each time, holding the dialog without owning it, so the test keeps control
        // of the dialog's lifetime.
        window = std::make_unique<midi::DialogWithNoCloseButton> ("Layout", juce::Colour (0xFF333333));
        window->setContentNonOwned (&dialog, true);
    }

    void TearDown() override
    {
        // The window goes before the base TearDown deletes the manager.
        window.reset();
        MidiCommunicationDialogTest::TearDown();
    }

    std::unique_ptr<midi::DialogWithNoCloseButton> window;
};

TEST_F (MidiCommunicationDialogLayoutTest, ADetailTextGrowsTheDialogAndProgressShowsInWholePercent)
{
    // Two holding steps: the first shows a detail and the second clears it, so the dialog is seen
    // growing and then shrinking again.
    ScriptedJob job ({ { 0.5f, "Half", "A detail", true }, { 0.333f, "A third", {}, true } },
                     zarnet_midi::MidiCommunicationNoError);
    midi::MidiCommunicationDialog dialog (job);
    CommunicationDialogParts parts (dialog);
    EXPECT_EQ (dialog.getName(), "MidiCommunicationDialog");
    // Before anything runs, the dialog is 460 by 150.
    EXPECT_EQ (dialog.getBounds().getWidth(), 460);
    EXPECT_EQ (dialog.getBounds().getHeight(), 150);

    show (dialog);
    // The job sets its detail after its status; wait for the whole step.
    ASSERT_TRUE (pelto_test::pumpMessagesUntil ([&parts]
                                                { return parts.status.getText() == "Half" && parts.detail.getText() == "A detail"; }));

    EXPECT_EQ (dialog.getWidth(), 460);
    // With the detail shown, the height grows from 150 to 193; the detail spans 20 to 440 at y 52,
    // and the bar and cancel button each move 50 pixels down, from 64 to 114 and from 104 to 154.
    EXPECT_EQ (dialog.getHeight(), 193);
    EXPECT_EQ (window->getContentComponent()->getHeight(), 193) << "the window follows its content";
    EXPECT_TRUE (parts.detail.isVisible());
    EXPECT_EQ (parts.detail.getText(), "A detail");
    EXPECT_EQ (parts.detail.getBounds(), juce::Rectangle<int> (20, 52, 420, 45));
    EXPECT_EQ (parts.progress.getBounds(), juce::Rectangle<int> (20, 114, 420, 24));
    EXPECT_EQ (parts.cancel.getBounds(), juce::Rectangle<int> (352, 154, 88, 24));
    EXPECT_EQ (parts.progress.getValue(), 50.0);
    // The bar shows progress in whole percent: 0.5 gives 50 here, and 0.333 gives 33 further on,
    // each shown with a percent sign.
    EXPECT_EQ (parts.progress.getTextFromValue (parts.progress.getValue()), "50%");

    // The user cannot move the bar.
    pelto_gui_test::clickAt (parts.progress, { 400, 12 });
    EXPECT_EQ (parts.progress.getValue(), 50.0);

    // Releases the first hold, and the second step then clears the detail.
    job.letGo();
    ASSERT_TRUE (pelto_test::pumpMessagesUntil ([&parts]
                                                { return parts.status.getText() == "A third" && parts.detail.isEmpty(); }));

    // Without a detail, the dialog goes back to 150 high and the bar and button to their first
    // places.
    EXPECT_EQ (dialog.getHeight(), 150);
    EXPECT_FALSE (parts.detail.isVisible());
    EXPECT_EQ (parts.progress.getBounds(), juce::Rectangle<int> (20, 64, 420, 24));
    EXPECT_EQ (parts.cancel.getBounds(), juce::Rectangle<int> (352, 104, 88, 24));
    EXPECT_EQ (parts.progress.getValue(), 33.0);
    EXPECT_EQ (parts.progress.getTextFromValue (parts.progress.getValue()), "33%");

    job.letGo();
    // The second letGo ends the job, and the lock is free once the dialog has handled the job's
    // end.
    ASSERT_TRUE (pelto_test::pumpMessagesUntil ([this] { return jobLockIsFree(); }));
}

TEST_F (MidiCommunicationDialogLayoutTest, ADialogClosedWhileTheJobRunsStopsIt)
{
    ScriptedJob job ({ { 0.1f, "Working", {}, true } }, zarnet_midi::MidiCommunicationNoError);
    // Held by pointer so the dialog can be destroyed mid-job with reset.
    auto dialog = std::make_unique<midi::MidiCommunicationDialog> (job);
    CommunicationDialogParts parts (*dialog);
    show (*dialog);
    ASSERT_TRUE (pelto_test::pumpMessagesUntil ([&parts] { return parts.status.getText() == "Working"; }));

    testing::internal::CaptureStdout();
    // Destroying the dialog while the job holds must stop its thread; the job notices the exit
    // request in its 2 ms polling, returns canceled, and nothing is printed.
    dialog.reset();
    const auto output = testing::internal::GetCapturedStdout();

    EXPECT_EQ (output, "");
    EXPECT_EQ (job.getStatusMessage(), zarnet_midi::getMidiCommunicationMessage (zarnet_midi::MidiCommunicationCanceled));
    EXPECT_TRUE (jobLockIsFree());
}

TEST_F (MidiCommunicationDialogLayoutTest, AThreadThatDoesNotStopInTimeIsReportedAndDeletedAllTheSame)
{
    ScriptedJob job ({ { 0.1f, "Working", {}, true } }, zarnet_midi::MidiCommunicationNoError);
    job.ignoreExitFor (300);
    // The second argument is the dialog's thread stop timeout: 20 ms, well under the 300 ms for
    // which the job ignores exit, so the failure to stop is printed.
    auto dialog = std::make_unique<midi::MidiCommunicationDialog> (job, 20);
    CommunicationDialogParts parts (*dialog);
    show (*dialog);
    ASSERT_TRUE (pelto_test::pumpMessagesUntil ([&parts] { return parts.status.getText() == "Working"; }));

    testing::internal::CaptureStdout();
    dialog.reset();
    const auto output = testing::internal::GetCapturedStdout();

    EXPECT_EQ (output, "cannot stop MIDI communication thread.\n");
    EXPECT_EQ (job.getStatusMessage(), zarnet_midi::getMidiCommunicationMessage (zarnet_midi::MidiCommunicationCanceled))
        << "the job was left to end, not killed";
    EXPECT_TRUE (jobLockIsFree());
}

TEST_F (MidiCommunicationDialogLayoutTest, AThreadThatDoesNotStartRunsNoJobAndSaysSoUntilOk)
{
    ScriptedJob job ({ { 0.5f, "Working", "A detail", false } }, zarnet_midi::MidiCommunicationNoError);
    // The third argument returns false for any thread passed to it; as the expectations below
    // show, the dialog then runs no job and offers OK with the failed-to-open-dialog message.
    midi::MidiCommunicationDialog dialog (job, midi::MidiCommunicationDialog::defaultThreadStopTimeoutMs,
                                          [] (juce::Thread&) { return false; });
    show (dialog);

    struct Seen
    {
        juce::String status, detail, okText;
        bool cancelShown = true, detailShown = true;
        juce::Rectangle<int> bounds;
    };

    Seen seen;
    whenCommunicationDialogShows ([] (auto& parts) { return parts.offersOk(); },
                                  [&seen] (CommunicationDialogParts& parts)
    {
        seen = { parts.status.getText(), parts.detail.getText(), parts.ok.getButtonText(), parts.cancel.isVisible(),
                 parts.detail.isVisible(), parts.dialog.getBounds() };
        parts.ok.triggerClick();
    });

    // show gives no modal loop, so the window's own loop is run here; clicking OK ends it with 1.
    EXPECT_EQ (window->runModalLoop(), 1);

    EXPECT_EQ (job.runs, 0);
    EXPECT_EQ (seen.status, zarnet_midi::getMidiCommunicationMessage (zarnet_midi::MidiCommunicationErrorFailedToOpenDialog));
    EXPECT_EQ (seen.status, getLocalizedText ("MidiCommunicationErrorFailedToOpenDialog"));
    EXPECT_EQ (seen.detail, "");
    EXPECT_FALSE (seen.detailShown);
    EXPECT_EQ (seen.okText, getLocalizedText ("CommonOK"));
    EXPECT_FALSE (seen.cancelShown);
    EXPECT_EQ (seen.bounds.getWidth(), 460);
    EXPECT_EQ (seen.bounds.getHeight(), 150);
    // The dialog reports no success after such an ending.
    EXPECT_FALSE (dialog.hasSucceeded());
    EXPECT_TRUE (jobLockIsFree());
}

// Which notification is pending when the dialog is deleted: a port error before any job, or the
// end of a job that ran.
struct PendingCase
{
    const char* name;
    const char* portName;
    bool jobRuns;
};

void PrintTo (const PendingCase& c, std::ostream* os)
{
    *os << c.name;
}

class MidiCommunicationDialogPendingTest : public MidiCommunicationDialogLayoutTest,
                                           public ::testing::WithParamInterface<PendingCase>
{
};

TEST_P (MidiCommunicationDialogPendingTest, ADialogDeletedBeforeItsNotificationArrivesLeavesTheLockOnce)
{
    useNamedPorts (GetParam().portName);
    // One step that does not hold, so a job that starts runs straight through to its timeout
    // result.
    ScriptedJob job ({ { 0.5f, "Working", "A detail", false } }, zarnet_midi::MidiCommunicationErrorTimeout);
    auto dialog = std::make_unique<midi::MidiCommunicationDialog> (job);

    juce::String output;
    bool stillHeld = false;
    {
        // As in the lock test, the message thread's own hold around the dialog shows whether the
        // dialog leaves the lock too often.
        const juce::ScopedLock outerHold (manager->jobLock());
        show (*dialog);

        if (GetParam().jobRuns)
        {
            // Waits up to 10 seconds for run to return, so the job has finished before the dialog
            // is deleted.
            ASSERT_TRUE (job.ended.wait (10000));
        }

        testing::internal::CaptureStdout();
        // The dialog goes before any pending message is dispatched, so the dispatch that follows
        // delivers its notification with the dialog already gone.
        dialog.reset();
        output = testing::internal::GetCapturedStdout();
        pelto_test::dispatchPendingMessages();
        stillHeld = ! jobLockIsFree();
    }

    EXPECT_EQ (job.runs, GetParam().jobRuns ? 1 : 0);
    EXPECT_EQ (output, "");
    EXPECT_TRUE (stillHeld) << "the dialog left the lock more often than it entered it";
    EXPECT_TRUE (jobLockIsFree());
}

INSTANTIATE_TEST_SUITE_P (Notifications, MidiCommunicationDialogPendingTest,
                          ::testing::Values (PendingCase { "PortError", "No such port", false },
                                             PendingCase { "EndOfTheJob", portName, true }),
                          [] (const auto& info) { return std::string (info.param.name); });
}
