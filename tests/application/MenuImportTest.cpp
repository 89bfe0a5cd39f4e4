/*
 * Imports unit files through the menu's file-chooser path and checks where the unit lands, which
 * tab becomes current, which rows end up selected, what undo holds and which alert appears. The
 * chooser is replaced by a runner that answers with a URL each test picks. chooseFile installs
 * that runner before importWithChooser runs it, and TearDown clears it again. Tests that need the
 * desktop's own chooser leave the runner empty, find its zenity or kdialog process through /proc,
 * and end it with a signal.
 */
#include "UnitImportFixture.h"

#include "application/ApplicationMenuManager.h"
#include "application/CommandID.h"
#include "application/ApplicationQuit.h"
#include "application/FileDialogProcessor.h"
#include "resources/CWQVResource.h"
#include "ui/HeaderComponent.h"
#include "ui/MainAppWindow.h"
#include "ui/MainComponent.h"
#include "ui/MainWindowManager.h"
#include "ui/SelectedTabStatus.h"
#include "ui/UserListComponent.h"
#include "ui/UserUnitPane.h"
#include "ui/UserUnitTab.h"

#include "gui_support/GuiTestSupport.h"
#include "support/FileUriOf.h"
#include "support/WatchedFifo.h"
#include "ui/DraggableTableListBox.h"

#include <csignal>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <vector>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using namespace pelto_import_test;

// The import through the file chooser, the chooser answered by the test.
class MenuImportTest : public UnitImportFixture
{
protected:
    void TearDown() override
    {
        // An empty runner restores the normal chooser, so a runner capturing this fixture does not
        // outlive it.
        zarnet_application::FileDialogProcessor::setChooserRunner ({});
        UnitImportFixture::TearDown();
    }

    // The chooser gives this file (an empty File: cancelled).
    void chooseFile (const juce::File& file)
    {
        // An empty URL is the chooser's answer for a cancel; any other file is passed as a file
        // URI.
        const auto chosen = file == juce::File() ? juce::URL() : juce::URL (pelto_test::fileUriOf (file));

        zarnet_application::FileDialogProcessor::setChooserRunner ([this, chosen] (juce::FileChooser&)
        {
            ++chooserRuns;
            // Recorded inside the runner, because the modal flag is expected to be up only while
            // the chooser is open.
            modalFlagWhileChoosing = ui::ModalDialogState::getInstance()->isModalDialogShowing();
            return chosen;
        });
    }

    static bool importWithChooser()
    {
        // A fresh processor is made for each call, and its result tells whether the import counted
        // as done.
        return zarnet_application::FileDialogProcessor().importWithFileChooser();
    }

    static juce::TabbedComponent& tabs()
    {
        auto* window = zarnet_ui::MainWindowManager::getInstance()->getMainWindow();
        // Reaches the tabs through the main window's content; the reference dynamic_cast throws if
        // the content is not a MainComponent.
        return *dynamic_cast<MainComponent&> (*window->getContentComponent()).getTabbedComponent();
    }

    static UserListComponent& listOf (int tabIndex)
    {
        return dynamic_cast<UserUnitPane&> (*tabs().getTabContentComponent (tabIndex)).getUserList();
    }

    static void showTab (int tabIndex)
    {
        tabs().setCurrentTabIndex (tabIndex);
        // Delivers the tab-change notification before the test goes on.
        pelto_test::dispatchPendingMessages();
    }

    static void select (int tabIndex, std::initializer_list<int> rows)
    {
        juce::SparseSet<int> selection;

        // Each row becomes a one-row range, and the set keeps its ranges ordered, so { 5, 3 } and
        // { 3, 5 } select the same rows.
        for (auto row : rows)
            selection.addRange ({ row, row + 1 });

        listOf (tabIndex).setSelectedRows (selection);
    }

    static std::vector<int> selectedRows (int tabIndex)
    {
        const auto selection = listOf (tabIndex).getSelectedRows();
        std::vector<int> rows;

        for (int i = 0; i < selection.size(); ++i)
            rows.push_back (selection[i]);

        return rows;
    }

    static int currentTab() { return tabs().getCurrentTabIndex(); }

    int chooserRuns = 0;
    bool modalFlagWhileChoosing = false;
};

TEST_F (MenuImportTest, AUnitForAnotherTabGoesToTheFirstFreeSlotOfItsTab)
{
    const auto unit = writeUnit ("osc");
    occupy (kUserUnitModuleOsc, 0, writeUnit ("osc"));
    // The selection on the oscillator tab is ignored because that tab is not current. Slot 0 is
    // occupied, so the unit goes to slot 1, row 3 stays empty, and the selection becomes row 1.
    select (zarnet_ui::userOscTab, { 5, 3 });
    showTab (zarnet_ui::userDelFXTab);
    chooseFile (unit);

    expectNoDialogDuring ([&] { EXPECT_TRUE (importWithChooser()); });

    EXPECT_EQ (chooserRuns, 1);
    EXPECT_TRUE (modalFlagWhileChoosing);
    EXPECT_FALSE (ui::ModalDialogState::getInstance()->isModalDialogShowing());
    EXPECT_EQ (currentTab(), zarnet_ui::userOscTab);
    EXPECT_EQ (ui::SelectedTabStatus::getInstance()->getSelectedTabIndex(), zarnet_ui::userOscTab)
        << "the switch is told like a click on the tab";
    EXPECT_TRUE (holdsUnitOf (kUserUnitModuleOsc, 1, unit));
    EXPECT_TRUE (isEmpty (kUserUnitModuleOsc, 3));
    EXPECT_EQ (selectedRows (zarnet_ui::userOscTab), std::vector<int> { 1 });
    EXPECT_EQ (undoManager().getUndoDescription(), "LoadUserOscData");
}

TEST_F (MenuImportTest, WithItsTabCurrentTheLowestSelectedRowIsReplaced)
{
    const auto previous = writeUnit ("delfx");
    const auto unit = writeUnit ("delfx");
    occupy (kUserUnitModuleDelFX, 2, previous);
    occupy (kUserUnitModuleDelFX, 5, previous);
    showTab (zarnet_ui::userDelFXTab);
    // With the tab current, the lowest selected row, 2 of { 5, 2 }, is replaced even though it
    // holds a unit, and row 5 keeps its own.
    select (zarnet_ui::userDelFXTab, { 5, 2 });
    chooseFile (unit);

    EXPECT_TRUE (importWithChooser());

    EXPECT_EQ (currentTab(), zarnet_ui::userDelFXTab);
    EXPECT_TRUE (holdsUnitOf (kUserUnitModuleDelFX, 2, unit));
    EXPECT_TRUE (holdsUnitOf (kUserUnitModuleDelFX, 5, previous));
    EXPECT_EQ (selectedRows (zarnet_ui::userDelFXTab), std::vector<int> { 2 });

    ASSERT_TRUE (undoManager().undo());
    EXPECT_TRUE (holdsUnitOf (kUserUnitModuleDelFX, 2, previous));
    // The import is one undo step: a single undo restores slot 2 and leaves nothing more to undo.
    EXPECT_FALSE (undoManager().canUndo());
}

TEST_F (MenuImportTest, WithItsTabCurrentAndNoRowSelectedTheFirstFreeSlotIsUsed)
{
    const auto unit = writeUnit ("revfx");
    occupy (kUserUnitModuleRevFX, 0, writeUnit ("revfx"));
    showTab (zarnet_ui::userRevFXTab);
    // An empty selection falls back to the first free slot, here slot 1, which then becomes
    // selected.
    select (zarnet_ui::userRevFXTab, {});
    chooseFile (unit);

    EXPECT_TRUE (importWithChooser());

    EXPECT_TRUE (holdsUnitOf (kUserUnitModuleRevFX, 1, unit));
    EXPECT_EQ (selectedRows (zarnet_ui::userRevFXTab), std::vector<int> { 1 });
}

TEST_F (MenuImportTest, ClearThenEmptiesTheRowTheListShowsSelected)
{
    const auto occupant = writeUnit ("osc");
    const auto unit = writeUnit ("osc");
    occupy (kUserUnitModuleOsc, 0, occupant);
    showTab (zarnet_ui::userDelFXTab);
    chooseFile (unit);

    ASSERT_TRUE (importWithChooser());
    // Pending messages are delivered so the selection the list shows is settled before Clear acts
    // on it.
    pelto_test::dispatchPendingMessages();
    ASSERT_EQ (selectedRows (zarnet_ui::userOscTab), std::vector<int> { 1 });

    // Clear acts on row 1, the row the import selected, and leaves row 0 untouched.
    zarnet_menu::ApplicationMenuManager::getInstance()->getCommandManager().invokeDirectly (zarnet_menu::editClear, false);

    EXPECT_TRUE (isEmpty (kUserUnitModuleOsc, 1));
    EXPECT_TRUE (holdsUnitOf (kUserUnitModuleOsc, 0, occupant));
}

// The window title and "Send User Data", in the menu and as the header's
// button, after the import and after undoing and redoing it.
TEST_F (MenuImportTest, TheImportMarksTheSetModifiedUntilItIsUndone)
{
    auto* window = zarnet_ui::MainWindowManager::getInstance()->getMainWindow();
    auto& commands = zarnet_menu::ApplicationMenuManager::getInstance()->getMenuCommands();
    juce::Button* sendButton = nullptr;

    // The send button is found among the header's children by its command id; the test fails if no
    // child has it.
    for (auto* child : dynamic_cast<MainComponent&> (*window->getContentComponent()).getHeader()->getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getCommandID() == zarnet_menu::sendUserData)
            sendButton = button;

    ASSERT_NE (sendButton, nullptr);

    const auto expectModified = [&] (bool modified, const char* when)
    {
        // Dispatches first, because the title and the command state follow queued notifications
        // and not the edit itself.
        pelto_test::dispatchPendingMessages();
        EXPECT_EQ (window->getName().endsWith ("*"), modified) << when;
        EXPECT_EQ (commands.isCommandEnabled (zarnet_menu::sendUserData), modified) << when;
        EXPECT_EQ (sendButton->isEnabled(), modified) << when;
    };

    expectModified (false, "at start");

    chooseFile (writeUnit ("modfx"));
    ASSERT_TRUE (importWithChooser());
    expectModified (true, "after the import");

    ASSERT_TRUE (undoManager().undo());
    expectModified (false, "after the undo");

    ASSERT_TRUE (undoManager().redo());
    expectModified (true, "after the redo");
}

class FullBankTest : public MenuImportTest,
                     public ::testing::WithParamInterface<Bank>
{
};

TEST_P (FullBankTest, ShowsTheBanksAlertAfterSwitchingToItsTab)
{
    const auto& bank = GetParam();
    const auto occupant = writeUnit (bank.manifestModule);

    for (int slot = 0; slot < bank.numSlots; ++slot)
        occupy (bank.moduleCode, slot, occupant);

    // Picks a tab other than the bank's, wrapping after the last, so a bank on tab 3 starts from
    // tab 0.
    showTab ((bank.tabIndex + 1) % 4);
    chooseFile (writeUnit (bank.manifestModule));
    Answer alert;
    // alert records whether the dialog showed and its title and message, for the checks below.
    answerNextDialog (alert, "OK");

    EXPECT_FALSE (importWithChooser());

    EXPECT_TRUE (alert.shown);
    EXPECT_EQ (alert.title, "Error");
    EXPECT_EQ (alert.message, bank.bankFullText);
    // The tab is switched to the bank's before the alert. No undo step and no slot change are left
    // behind.
    EXPECT_EQ (currentTab(), bank.tabIndex);
    EXPECT_FALSE (undoManager().canUndo());

    for (int slot = 0; slot < bank.numSlots; ++slot)
        EXPECT_TRUE (holdsUnitOf (bank.moduleCode, slot, occupant)) << slot;
}

INSTANTIATE_TEST_SUITE_P (Banks, FullBankTest, ::testing::ValuesIn (banks),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (MenuImportTest, AGlobalUnitShowsTheInvalidModuleAlertWithoutATabSwitch)
{
    showTab (zarnet_ui::userModFXTab);
    chooseFile (writeUnit ("global"));
    Answer alert;
    answerNextDialog (alert, "OK");

    EXPECT_FALSE (importWithChooser());

    EXPECT_EQ (alert.message, "User unit targets an invalid or unrecognized module.");
    // A global unit targets no tab, so the current tab is kept.
    EXPECT_EQ (currentTab(), zarnet_ui::userModFXTab);
    EXPECT_FALSE (undoManager().canUndo());
}

TEST_F (MenuImportTest, AChosenFifoShowsTheAlertOfAFileThatIsNoArchive)
{
    const auto fifoFile = unitFileNamed ("Pipe.wobtalunit");
    // The FIFO lies in the unit folder under a unit file name, so only its content can make the
    // import fail.
    pelto_test::WatchedFifo fifo (fifoFile);
    ASSERT_TRUE (fifo.wasMade());
    const auto tabBefore = currentTab();
    chooseFile (fifoFile);
    Answer alert;
    answerNextDialog (alert, "OK");

    EXPECT_FALSE (importWithChooser());

    EXPECT_TRUE (fifo.finish()) << "the import waited for a writer of the FIFO";
    EXPECT_TRUE (alert.shown);
    EXPECT_EQ (alert.message, "File format is not supported.");
    EXPECT_EQ (currentTab(), tabBefore);
    EXPECT_FALSE (undoManager().canUndo());
}

// The desktop's chooser answers with the file's path in bytes, which JUCE
// read as Windows-1252 when they were not UTF-8: a unit file named in
// Shift-JIS ("ドラム"), Latin-1 ("Voilà") or with bytes that Windows-1252
// leaves undefined came back under another name. Its URL keeps the bytes.
TEST_F (MenuImportTest, AChosenFileWhoseNameIsNotUtf8IsImportedByItsBytes)
{
    for (const std::string name : { "\x83\x68\x83\x89\x83\x80.wobtalunit", "Voil\xe0.wobtalunit", "\x81\x5b\x90\x9d.wobtalunit" })
    {
        const auto unit = writeUnit ("osc");
        const auto binary = binaryOf (unit);
        const auto bytesPath = unit.getParentDirectory().getFullPathName().toStdString() + "/" + name;
        // The raw byte name is made with ::rename so no string conversion touches it, and the URL
        // is built from the same bytes.
        ASSERT_EQ (::rename (unit.getFullPathName().toRawUTF8(), bytesPath.c_str()), 0);
        const juce::URL chosen (pelto_test::fileUriOf (bytesPath));
        // The runner is set here without chooseFile, because the URL must come from the byte path
        // and not from a juce::File.
        zarnet_application::FileDialogProcessor::setChooserRunner ([chosen] (juce::FileChooser&) { return chosen; });

        expectNoDialogDuring ([] { EXPECT_TRUE (importWithChooser()); });

        // Each pass checks that oscillator slot 0 holds the binary just written, then removes the
        // renamed file before the next name.
        EXPECT_EQ (liveSet().getOscData (0).getUnitBinary(), binary);
        ::unlink (bytesPath.c_str());
    }
}

// zenity prints "(null)" for a file whose name, or a folder's, it cannot
// give in UTF-8: taken against the working folder, it named a file there.
TEST_F (MenuImportTest, AnAnswerThatIsNoPathIsSaidToNameNoFile)
{
    const auto workingFolder = juce::File::getCurrentWorkingDirectory();
    ASSERT_TRUE (unitFileNamed ("working").createDirectory());
    // A real unit named (null) is placed in the working folder, so resolving the answer against
    // that folder would find a file.
    ASSERT_TRUE (unitFileNamed ("working").setAsCurrentWorkingDirectory());
    ASSERT_TRUE (writeUnit ("osc").moveFileTo (unitFileNamed ("working/(null)")));
    // The answer is (null), percent-encoded, with no scheme and no path.
    const juce::URL chosen ("%28null%29");
    zarnet_application::FileDialogProcessor::setChooserRunner ([chosen] (juce::FileChooser&) { return chosen; });
    Answer alert;
    answerNextDialog (alert, "OK");

    EXPECT_FALSE (importWithChooser());

    // The original working folder is restored at once, so later tests do not run inside the unit
    // folder.
    workingFolder.setAsCurrentWorkingDirectory();
    EXPECT_TRUE (alert.shown);
    EXPECT_EQ (alert.message, getReadErrorMessage (ReadErrorChooserCannotNameFile));
    EXPECT_FALSE (undoManager().canUndo());
}

TEST_F (MenuImportTest, ACancelledChooserDoesNothing)
{
    const auto tabBefore = currentTab();
    chooseFile ({});

    expectNoDialogDuring ([&] { EXPECT_FALSE (importWithChooser()); });

    EXPECT_EQ (chooserRuns, 1);
    // The modal flag is up while the runner runs and down again afterwards, even on a cancel.
    EXPECT_TRUE (modalFlagWhileChoosing);
    EXPECT_FALSE (ui::ModalDialogState::getInstance()->isModalDialogShowing());
    EXPECT_EQ (currentTab(), tabBefore);
    EXPECT_FALSE (undoManager().canUndo());
}

// The children the program has started under that name.
std::vector<pid_t> childProcessesNamed (const juce::String& name)
{
    std::vector<pid_t> children;

    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
    {
        // "pid (name) state ppid ...": the name may hold blanks.
        const auto stat = entry.getFile().getChildFile ("stat").loadFileAsString();
        // The name is taken between the first "(" and the last ")", because the name itself may
        // hold ")". For "1234 (zenity) S 99 ...", the name is zenity, fields[0] is the state S and
        // fields[1] is the parent pid 99.
        const auto processName = stat.fromFirstOccurrenceOf ("(", false, false).upToLastOccurrenceOf (")", false, false);
        const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false).trim(), " ", "");

        // Entries without a readable stat file, such as folders that are no process, give an empty
        // name and never match. The child's pid is the number that leads stat.
        if (processName == name && fields.size() > 1 && fields[1].getIntValue() == ::getpid())
            children.push_back (static_cast<pid_t> (stat.getIntValue()));
    }

    return children;
}

// With zenity installed, JUCE's chooser is that program: the main window
// must take no input while it is open, as under JUCE's own dialogs.
TEST_F (MenuImportTest, TheMainWindowTakesNoInputWhileTheDesktopsChooserIsOpen)
{
    if (! juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "neither zenity nor kdialog is installed";

    showTab (0);
    select (0, { 1 });
    auto* window = zarnet_ui::MainWindowManager::getInstance()->getMainWindow();

    struct Seen
    {
        bool chooserRan = false;
        bool windowBlocked = false;
        bool flagUp = false;
        std::vector<int> selectionAfterClick;
    };

    Seen seen;
    // Polls every 20 ms until the desktop chooser's process exists, then records the blocked state
    // and the modal flag while the chooser is open.
    std::function<void()> whileChoosing = [&]
    {
        if (childProcessesNamed ("zenity").empty() && childProcessesNamed ("kdialog").empty())
        {
            juce::Timer::callAfterDelay (20, whileChoosing);
            return;
        }

        seen.chooserRan = true;
        seen.windowBlocked = window->isCurrentlyBlockedByAnotherModalComponent();
        seen.flagUp = ui::ModalDialogState::getInstance()->isModalDialogShowing();

        auto& list = listOf (0).getListBox();
        // Clicks 5 pixels into row 3, below the list header; if the window took the click, the
        // selection would move from row 1 to row 3.
        pelto_gui_test::clickAt (list, { 100, list.getHeaderHeight() + 3 * list.getRowHeight() + 5 });
        seen.selectionAfterClick = selectedRows (0);

        // As if the user closed it.
        for (auto child : childProcessesNamed ("zenity"))
            ::kill (child, SIGTERM);
        for (auto child : childProcessesNamed ("kdialog"))
            ::kill (child, SIGTERM);
    };
    // Queued before the import, so it first runs while importWithChooser is still waiting. Killing
    // the chooser ends it like a cancel, so the import returns false with nothing to undo.
    juce::MessageManager::callAsync (whileChoosing);

    EXPECT_FALSE (importWithChooser());

    EXPECT_TRUE (seen.chooserRan);
    EXPECT_TRUE (seen.windowBlocked);
    EXPECT_TRUE (seen.flagUp);
    EXPECT_EQ (seen.selectionAfterClick, std::vector<int> { 1 }) << "a click on row 3 went through";
    EXPECT_FALSE (window->isCurrentlyBlockedByAnotherModalComponent());
    EXPECT_FALSE (undoManager().canUndo());
}

// The session ends while the desktop's chooser is open over unsent changes:
// the chooser is closed and the quit asks its question.
TEST_F (MenuImportTest, ASignalClosesTheDesktopsChooserAndTheQuitAsks)
{
    if (! juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "neither zenity nor kdialog is installed";

    // A first import leaves unsent changes, so the quit has something to ask about. The runner is
    // then cleared, so the second import opens the desktop chooser.
    chooseFile (writeUnit ("osc"));
    ASSERT_TRUE (importWithChooser());
    zarnet_application::FileDialogProcessor::setChooserRunner ({});
    zarnet_application::QuitRequestRecorder quits;

    const auto chooserProcesses = []
    {
        auto children = childProcessesNamed ("zenity");
        const auto others = childProcessesNamed ("kdialog");
        children.insert (children.end(), others.begin(), others.end());
        return children;
    };

    // A bound for a chooser the quit left open, not a time-out under test.
    struct FallbackCloser : private juce::Timer
    {
        // closed becomes true only if a chooser is still running 10 seconds after the signal,
        // which the test counts as a failure.
        explicit FallbackCloser (std::function<std::vector<pid_t>()> findChoosers) : choosers (std::move (findChoosers)) {}
        // Stops the timer so it cannot fire after the test's locals are gone.
        ~FallbackCloser() override { stopTimer(); }

        void closeLater() { startTimer (10000); }

        void timerCallback() override
        {
            stopTimer();

            for (auto child : choosers())
            {
                closed = true;
                ::kill (child, SIGTERM);
            }
        }

        std::function<std::vector<pid_t>()> choosers;
        bool closed = false;
    };

    FallbackCloser closer (chooserProcesses);
    bool signalled = false;
    std::function<void()> whileChoosing = [&]
    {
        if (chooserProcesses().empty())
        {
            juce::Timer::callAfterDelay (20, whileChoosing);
            return;
        }

        signalled = true;
        // Raising SIGTERM in this process plays the session ending while the chooser is open.
        EXPECT_EQ (std::raise (SIGTERM), 0);
        closer.closeLater();
    };
    juce::MessageManager::callAsync (whileChoosing);

    EXPECT_FALSE (importWithChooser());

    juce::String askedTitle;
    // Answers the quit's question with Yes, or closes it if it has no Yes button, and keeps the
    // title for the check below.
    pelto_gui_test::whenDialogShows ([&askedTitle] (juce::DialogWindow& question)
    {
        askedTitle = question.getName();

        if (auto* yes = pelto_gui_test::findTextButton (question, "Yes"))
            yes->triggerClick();
        else
            question.exitModalState (0);
    });
    EXPECT_TRUE (pelto_test::pumpMessagesUntil ([&askedTitle] { return askedTitle.isNotEmpty(); }));
    pelto_test::dispatchPendingMessages();

    EXPECT_TRUE (signalled);
    EXPECT_FALSE (closer.closed) << "the chooser stayed open";
    EXPECT_EQ (askedTitle, getLocalizedText ("FileDiscardCheckTitle"));
    // The signal must lead to exactly one quit request.
    EXPECT_EQ (quits.getNumQuitRequests(), 1);

    // The killed chooser, for the tests that look for one later.
    for (auto child : chooserProcesses())
        ::waitpid (child, nullptr, 0);
}

TEST_F (MenuImportTest, WhileAModalDialogIsUpNoChooserOpens)
{
    auto* modalState = ui::ModalDialogState::getInstance();
    // With the flag up, the import returns false without running the chooser and leaves the flag
    // as it was.
    modalState->setModalDialogShowing (true);
    chooseFile (writeUnit ("osc"));

    EXPECT_FALSE (importWithChooser());

    EXPECT_EQ (chooserRuns, 0);
    EXPECT_TRUE (modalState->isModalDialogShowing());
    EXPECT_FALSE (undoManager().canUndo());

    // Lowered again, so later tests do not start with a dialog counted as showing.
    modalState->setModalDialogShowing (false);
    pelto_test::dispatchPendingMessages();
}

// Once the window has gone, fails the test if another dialog is up (and
// closes it).
void expectNoDialogAfter (juce::Component::SafePointer<juce::DialogWindow> window)
{
    juce::MessageManager::callAsync ([window]
    {
        // The SafePointer turns null once the window is deleted; until then the check posts itself
        // to the message queue again.
        if (window != nullptr)
            return expectNoDialogAfter (window);

        if (auto* modal = juce::Component::getCurrentlyModalComponent())
        {
            ADD_FAILURE() << "a dialog came up: " << modal->getName();
            // Closing the stray dialog keeps it from blocking the rest of the test.
            modal->exitModalState (0);
        }
    });
}

TEST_F (MenuImportTest, ADeclinedWarningCountsAsDoneAndShowsNoAlert)
{
    showTab (zarnet_ui::userModFXTab);
    chooseFile (writeUnit ("osc", "velmoque"));
    bool warned = false;

    pelto_gui_test::whenDialogShows ([&] (juce::DialogWindow& window)
    {
        warned = window.getName() == "Warning";
        expectNoDialogAfter (&window);
        // Cancelling the warning still counts the import as done, so it returns true. Yet nothing
        // is loaded, the modulation tab stays current and no undo step is made.
        pelto_gui_test::findTextButton (window, "Cancel")->triggerClick();
    });

    EXPECT_TRUE (importWithChooser());
    pelto_test::dispatchPendingMessages();

    EXPECT_TRUE (warned);
    EXPECT_EQ (currentTab(), zarnet_ui::userModFXTab);
    EXPECT_FALSE (undoManager().canUndo());
}
}
