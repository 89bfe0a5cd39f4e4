/*
 * Tests the running application's menu bar and command set. Each test starts the application
 * through the fixture. It then reads menus through ApplicationMenuManager, fires commands through
 * the menu command target or the command manager's key mappings, and checks the undo manager, edit
 * status and user-data singletons. showMenu flattens a menu into ShownItem values, so a test can
 * compare command order and enabled states directly. The Clear tests take a Bank parameter whose
 * function pointers fill, inspect and select the slots of one record type. The dialog tests
 * register a callback before showing a modal dialog, and that callback runs its checks while the
 * dialog is up.
 */
#include "ApplicationFixture.h"

#include "application/ApplicationMenuManager.h"
#include "application/CommandID.h"
#include "data/ApplicationUndoManager.h"
#include "data/DataCenter.h"
#include "data/DataEditStatus.h"
#include "gui_support/GuiTestSupport.h"
#include "resources/CWQVResource.h"
#include "support/MessageLoop.h"
#include "ui/AlertDialog.h"
#include "ui/DraggableTableListBox.h"
#include "ui/MainAppWindow.h"
#include "ui/MainComponent.h"
#include "ui/MainWindowManager.h"
#include "ui/ModalDialogState.h"
#include "ui/SelectedTabStatus.h"
#include "ui/SelectedUserDelFXStatus.h"
#include "ui/SelectedUserModFXStatus.h"
#include "ui/SelectedUserOscStatus.h"
#include "ui/SelectedUserRevFXStatus.h"
#include "ui/UserListComponent.h"
#include "ui/UserUnitPane.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{
using pelto_app_test::ApplicationFixture;
using namespace zarnet_menu;

// showMenu writes this for every separator, so an expected command list can mark where the menu
// has its separators.
constexpr int separator = 0;

// What a menu shows of one item: its command (0 for a separator), text and
// enabled state.
struct ShownItem
{
    int commandID;
    juce::String text;
    bool enabled;
};

// Builds the menu as the menu bar would for menuIndex and walks it in order with JUCE's
// MenuItemIterator. An index with no menu gives an empty vector.
std::vector<ShownItem> showMenu (int menuIndex)
{
    auto* manager = ApplicationMenuManager::getInstance();
    const auto menu = manager->getMenuForIndex (menuIndex, {});

    std::vector<ShownItem> items;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        // A separator keeps its text and enabled flag, but its ID is replaced by separator.
        items.push_back ({ item.isSeparator ? separator : item.itemID, item.text, item.isEnabled });
    }

    return items;
}

// Drops text and enabled state, so a whole menu's layout can be compared with one EXPECT_EQ.
std::vector<int> commandsOf (const std::vector<ShownItem>& items)
{
    std::vector<int> ids;

    for (const auto& item : items)
        ids.push_back (item.commandID);

    return ids;
}

class MenuTest : public ApplicationFixture
{
protected:
    // Every test begins with the application up and its startup messages dispatched. The selection
    // is then row 0 of tab 0 and the undo history is empty.
    void SetUp() override
    {
        startApplication();
        ASSERT_TRUE (waitForStartupToFinish());
        // Flushes messages posted during startup, so command status updates land before the test
        // reads them.
        pelto_test::dispatchPendingMessages();
    }

    static juce::ApplicationCommandManager& commandManager()
    {
        return ApplicationMenuManager::getInstance()->getCommandManager();
    }

    // Reads the enabled state from the application's command target rather than from a built menu,
    // so it also covers commands that are in no menu.
    static bool isEnabled (int commandID)
    {
        return ApplicationMenuManager::getInstance()->getMenuCommands().isCommandEnabled (commandID);
    }

    // The key press as the main window hands it to the command manager's
    // key mappings; whether a command took it.
    static bool pressKey (int keyCode, int modifiers)
    {
        // Goes through KeyPressMappingSet::keyPressed with the main window as the originating
        // component. The tests rely on it returning false when the mapped command is disabled.
        return commandManager().getKeyMappings()->keyPressed (juce::KeyPress (keyCode, juce::ModifierKeys (modifiers), 0),
                                                               zarnet_ui::MainWindowManager::getInstance()->getMainWindow());
    }

    static application::ApplicationUndoManager& undoManager()
    {
        return *application::ApplicationUndoManager::getInstance();
    }

    static zarnet_data::UserData& liveSet() { return zarnet_data::DataCenter::getInstance()->getUserData(); }
};

constexpr int ctrl = juce::ModifierKeys::ctrlModifier;
// Redo shares the Z key with Undo and differs only by Shift.
constexpr int ctrlShift = juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier;

// One command as the menu manager is expected to register it: the text key, the category, and at
// most one default key press.
struct CommandEntry
{
    int commandID;
    const char* nameKey;   // null: the fixed text "Open Debug Window"
    const char* category;
    int keyCode;           // 0: no shortcut
    int modifiers;
};

// receiveUserEnvironment is registered here although no menu shows it, and openDebugWindow appears
// in the Option menu only with the marker file.
const CommandEntry commandTable[] = {
    { importUserUnit, "MenuFileImportUserUnit", "File", 'i', ctrl },
    { exitApplication, "MenuFileExit", "File", 'q', ctrl },
    { editUndo, "MenuEditUndo", "Edit", 'z', ctrl },
    { editRedo, "MenuEditRedo", "Edit", 'z', ctrlShift },
    { editClear, "MenuEditClear", "Edit", 'k', ctrl },
    { showPreferences, "MenuOptionPreferences", "Option", ',', ctrl },
    { showAbout, "MenuOptionAbout", "Option", 0, 0 },
    { openDebugWindow, nullptr, "Option", 0, 0 },
    { receiveUserEnvironment, "MenuMidiReceiveUserEnv", "MIDI", 0, 0 },
    { receiveUserData, "MenuMidiReceiveUserData", "MIDI", 0, 0 },
    { sendUserData, "MenuMidiWriteUserData", "MIDI", 0, 0 },
};

TEST_F (MenuTest, EveryCommandHasItsNameCategoryAndOnlyItsOwnShortcut)
{
    for (const auto& entry : commandTable)
    {
        SCOPED_TRACE (entry.commandID);
        const auto* info = commandManager().getCommandForID (entry.commandID);
        ASSERT_NE (info, nullptr);

        if (entry.nameKey != nullptr)
        {
            // Equality alone would also hold if both sides fell back to the key, which the next
            // check excludes.
            EXPECT_EQ (info->shortName, getLocalizedText (entry.nameKey));
            EXPECT_NE (info->shortName, entry.nameKey) << "the key itself means the text is missing";
        }
        else
        {
            EXPECT_EQ (info->shortName, "Open Debug Window");
        }

        EXPECT_EQ (info->categoryName, entry.category);
        // No command reports itself as ticked.
        EXPECT_EQ (info->flags & juce::ApplicationCommandInfo::isTicked, 0);

        // For a command without a shortcut the array stays empty, so any extra default mapping
        // fails too. A command with a shortcut must have exactly that one key press.
        juce::Array<juce::KeyPress> expected;

        if (entry.keyCode != 0)
            expected.add (juce::KeyPress (entry.keyCode, juce::ModifierKeys (entry.modifiers), 0));

        EXPECT_EQ (commandManager().getKeyMappings()->getKeyPressesAssignedToCommand (entry.commandID), expected);
    }
}

TEST_F (MenuTest, MenuBarHasFourMenusNamedFromTheMessageTable)
{
    auto* manager = ApplicationMenuManager::getInstance();

    const juce::StringArray expected { getLocalizedText ("MenuCategoryFile"), getLocalizedText ("MenuCategoryEdit"),
                                       getLocalizedText ("MenuCategoryMidi"), getLocalizedText ("MenuCategoryOption") };
    EXPECT_EQ (manager->getMenuBarNames(), expected);
    // Index 4 is past the four menus and yields an empty menu rather than an error.
    EXPECT_EQ (manager->getMenuForIndex (4, {}).getNumItems(), 0);
}

TEST_F (MenuTest, ItemsAtStartUpAndTheirEnabledStates)
{
    struct ExpectedMenu
    {
        int index;
        std::vector<int> commands;
    };

    // Nothing to undo or redo and nothing unsent; row 0 of tab 0 is selected.
    const std::vector<int> disabled { editUndo, editRedo, sendUserData };

    // Each list is the exact item order, separators included. The MIDI menu shows no item for
    // receiveUserEnvironment.
    for (const auto& menu : { ExpectedMenu { ApplicationMenuManager::fileMenu, { importUserUnit, separator, exitApplication } },
                              ExpectedMenu { ApplicationMenuManager::editMenu, { editUndo, editRedo, separator, editClear } },
                              ExpectedMenu { ApplicationMenuManager::midiMenu, { receiveUserData, sendUserData } },
                              ExpectedMenu { ApplicationMenuManager::optionMenu, { showPreferences, separator, showAbout } } })
    {
        SCOPED_TRACE (menu.index);
        const auto items = showMenu (menu.index);
        EXPECT_EQ (commandsOf (items), menu.commands);

        for (const auto& item : items)
        {
            if (item.commandID == separator)
                continue;

            // Menu text is the command's short name, so renaming a command changes its menu item.
            EXPECT_EQ (item.text, commandManager().getCommandForID (item.commandID)->shortName);
            // An item is enabled exactly when it is absent from disabled. For example, editClear
            // is enabled because row 0 is selected, while sendUserData is disabled because nothing
            // has been edited.
            EXPECT_EQ (item.enabled, std::find (disabled.begin(), disabled.end(), item.commandID) == disabled.end())
                << item.text;
        }
    }

    EXPECT_TRUE (isEnabled (receiveUserEnvironment)) << "registered although in no menu";
}

// Runs the Option menu check twice, with and without the marker file in the preferences folder.
class DebugMenuTest : public MenuTest,
                      public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        // The file is written before MenuTest::SetUp starts the application.
        if (GetParam())
        {
            ASSERT_TRUE (preferencesFolder().getChildFile ("TraceGate.txt").replaceWithText ("x"));
        }

        MenuTest::SetUp();
    }
};

TEST_P (DebugMenuTest, OpenDebugWindowOnlyWithTheMarkerFile)
{
    const auto items = showMenu (ApplicationMenuManager::optionMenu);

    if (GetParam())
    {
        // With the marker, a second separator and the debug command follow About. Its text is
        // fixed rather than localized, as in commandTable.
        EXPECT_EQ (commandsOf (items), (std::vector<int> { showPreferences, separator, showAbout, separator, openDebugWindow }));
        EXPECT_EQ (items.back().text, "Open Debug Window");
        EXPECT_TRUE (items.back().enabled);
    }
    else
    {
        EXPECT_EQ (commandsOf (items), (std::vector<int> { showPreferences, separator, showAbout }));
    }
}

// Names the instances TraceGate and None instead of numbered indices.
INSTANTIATE_TEST_SUITE_P (Marker, DebugMenuTest, ::testing::Bool(),
                          [] (const auto& info) { return std::string (info.param ? "TraceGate" : "None"); });

TEST_F (MenuTest, WithAModalDialogUpEveryCommandIsRefused)
{
    // History to undo and a selection to clear, so that refusals show.
    ASSERT_TRUE (pressKey ('k', ctrl));
    // Clearing the row selected at startup leaves one undoable step, so canUndo() still being true
    // later shows the dialog blocked the undo.
    ASSERT_TRUE (undoManager().canUndo());

    // keyTaken and canUndoAfter start at the opposite of the expected values, so they fail if the
    // callback never runs.
    struct Seen
    {
        std::vector<int> enabledCommands;
        std::vector<ShownItem> enabledItems;
        bool undoPerformed = true;
        bool keyTaken = true;
        bool canUndoAfter = false;
    };

    Seen seen;
    // whenDialogShows registers the callback before showOk is called. The checks therefore run
    // inside the modal loop while the dialog is up, and clicking OK at the end lets showOk return.
    pelto_gui_test::whenDialogShows ([&seen] (juce::DialogWindow& window)
    {
        // Covers every ID from importUserUnit to sendUserData, which assumes the command IDs in
        // that range are consecutive.
        for (int id = importUserUnit; id <= sendUserData; ++id)
            if (isEnabled (id))
                seen.enabledCommands.push_back (id);

        for (int menu = ApplicationMenuManager::fileMenu; menu <= ApplicationMenuManager::optionMenu; ++menu)
            for (const auto& item : showMenu (menu))
                if (item.commandID != separator && item.enabled)
                    seen.enabledItems.push_back (item);

        auto& commands = ApplicationMenuManager::getInstance()->getMenuCommands();
        // perform returns true here even though nothing is undone, as the message on the
        // expectation below states.
        seen.undoPerformed = commands.perform (juce::ApplicationCommandTarget::InvocationInfo (editUndo));
        seen.keyTaken = pressKey ('z', ctrl);
        seen.canUndoAfter = undoManager().canUndo();

        if (auto* ok = pelto_gui_test::findTextButton (window, getLocalizedText ("CommonOK")))
            pelto_gui_test::clickOn (*ok);
    });

    AlertDialog().showOk ("Title", "A message");

    EXPECT_TRUE (seen.enabledCommands.empty());
    EXPECT_TRUE (seen.enabledItems.empty());
    EXPECT_TRUE (seen.undoPerformed) << "refused as done, so that JUCE looks no further";
    EXPECT_FALSE (seen.keyTaken);
    EXPECT_TRUE (seen.canUndoAfter) << "nothing was undone";
    EXPECT_TRUE (isEnabled (editUndo)) << "enabled again once the dialog has closed";
}

// Counts applicationCommandListChanged calls, which JUCE's command manager makes after
// commandStatusChanged.
class CommandStatusListener : public juce::ApplicationCommandManagerListener
{
public:
    void applicationCommandInvoked (const juce::ApplicationCommandTarget::InvocationInfo&) override {}
    void applicationCommandListChanged() override { ++changes; }

    int changes = 0;
};

TEST_F (MenuTest, MenuBarRefreshesWhenADialogOpensAndCloses)
{
    CommandStatusListener listener;
    commandManager().addListener (&listener);

    for (const auto showing : { true, false })
    {
        listener.changes = 0;
        ui::ModalDialogState::getInstance()->setModalDialogShowing (showing);
        // The command manager notifies listeners asynchronously, so pending messages are
        // dispatched before counting.
        pelto_test::dispatchPendingMessages();
        // At least one notification is required rather than exactly one, since several status
        // changes may trigger more.
        EXPECT_GE (listener.changes, 1) << showing;
    }

    commandManager().removeListener (&listener);
}

TEST_F (MenuTest, UndoRedoAndSendFollowTheHistory)
{
    struct Step
    {
        const char* what;
        std::function<bool()> act;
        // The expected enabled states of Undo, Redo and Send after act has run.
        bool undo, redo, send;
    };

    // Each step starts from the state the previous one left. Clear makes one edit (undo on, redo
    // off, send on). Undo reverts it (undo off, redo on, send off). Redo restores it. The last
    // step resets the edited flag and the history together, leaving all three off.
    const Step steps[] = {
        { "clear", [] { return pressKey ('k', ctrl); }, true, false, true },
        { "undo", [] { return pressKey ('z', ctrl); }, false, true, false },
        { "redo", [] { return pressKey ('z', ctrlShift); }, true, false, true },
        { "send or receive", [] { application::DataEditStatus::getInstance()->clearEdited(); undoManager().clearUndoHistory(); return true; },
          false, false, false },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        ASSERT_TRUE (step.act());

        const auto edit = showMenu (ApplicationMenuManager::editMenu);
        const auto midi = showMenu (ApplicationMenuManager::midiMenu);
        // The indices follow the start-up layouts: in Edit, 0 is Undo and 1 is Redo; in MIDI, 1 is
        // Send.
        EXPECT_EQ (edit[0].enabled, step.undo);
        EXPECT_EQ (edit[1].enabled, step.redo);
        EXPECT_EQ (midi[1].enabled, step.send);
    }
}

// With the empty start-up history both commands return false from perform, unlike the refusal
// under a modal dialog, which returns true.
TEST_F (MenuTest, UndoAndRedoWithNothingToDoAreRefused)
{
    auto& commands = ApplicationMenuManager::getInstance()->getMenuCommands();

    EXPECT_FALSE (commands.perform (juce::ApplicationCommandTarget::InvocationInfo (editUndo)));
    EXPECT_FALSE (commands.perform (juce::ApplicationCommandTarget::InvocationInfo (editRedo)));
}

// One bank as the Clear command sees it.
struct Bank
{
    const char* name;
    // tab is the index passed to SelectedTabStatus for this bank; transaction is the undo
    // description a Clear on it leaves.
    int tab;
    const char* transaction;
    void (*fill) (int row);
    bool (*isEmpty) (int row);
    void (*select) (const std::vector<int>& rows);
};

// Replaces the slot through Record's (row, header) constructor. The 32-byte header has the
// record's module code at byte 0 and 'A' + row at byte 18 (row 2 gives 'C'); bytes not set stay
// zero.
template <class Record>
void fillSlot (int row)
{
    uint8_t header[32] = {};
    header[0] = static_cast<uint8_t> (Record::moduleCode);
    header[1] = 3;
    header[18] = static_cast<uint8_t> ('A' + row);
    zarnet_data::DataCenter::getInstance()->getUserData().getData<Record> (row) = Record (row, header);
}

template <class Record>
bool isSlotEmpty (int row)
{
    // A slot counts as empty only by its state value.
    return zarnet_data::DataCenter::getInstance()->getUserData().getData<Record> (row).getState() == zarnet_data::kUserSlotStateEmpty;
}

template <class Status>
void selectRows (const std::vector<int>& rows)
{
    Status::getInstance()->setSelectedRows (rows);
}

const Bank banks[] = {
    { "Osc", 0, "ClearUserOscData", &fillSlot<zarnet_data::UserOscData>, &isSlotEmpty<zarnet_data::UserOscData>,
      &selectRows<ui::SelectedUserOscStatus> },
    { "ModFX", 1, "ClearUserModFXData", &fillSlot<zarnet_data::UserModFXData>, &isSlotEmpty<zarnet_data::UserModFXData>,
      &selectRows<ui::SelectedUserModFXStatus> },
    { "DelFX", 2, "ClearUserDelFXData", &fillSlot<zarnet_data::UserDelFXData>, &isSlotEmpty<zarnet_data::UserDelFXData>,
      &selectRows<ui::SelectedUserDelFXStatus> },
    { "RevFX", 3, "ClearUserRevFXData", &fillSlot<zarnet_data::UserRevFXData>, &isSlotEmpty<zarnet_data::UserRevFXData>,
      &selectRows<ui::SelectedUserRevFXStatus> },
};

class ClearTest : public MenuTest,
                  public ::testing::WithParamInterface<Bank>
{
protected:
    static void makeCurrent (int tab) { ui::SelectedTabStatus::getInstance()->setSelectedTab (tab, {}); }
};

TEST_P (ClearTest, ClearsTheCurrentTabsSelectionAsOneUndoStep)
{
    const auto& bank = GetParam();

    // Row 4 is filled but left unselected, to show that Clear touches only selected rows.
    for (int row : { 2, 4, 5 })
        bank.fill (row);

    bank.select ({ 2, 5 });
    makeCurrent (bank.tab);

    ASSERT_TRUE (pressKey ('k', ctrl));

    EXPECT_TRUE (bank.isEmpty (2));
    EXPECT_TRUE (bank.isEmpty (5));
    EXPECT_FALSE (bank.isEmpty (4)) << "not selected";
    EXPECT_EQ (undoManager().getUndoDescription(), bank.transaction);
    // Two slots are cleared, yet there is only one undo description, so one Undo must restore
    // both.
    EXPECT_EQ (undoManager().getUndoDescriptions().size(), 1);

    ASSERT_TRUE (pressKey ('z', ctrl));

    EXPECT_FALSE (bank.isEmpty (2));
    EXPECT_FALSE (bank.isEmpty (5));
    EXPECT_FALSE (undoManager().canUndo()) << "both slots came back with one undo";
}

// Typed into the real window, the key goes from its peer through the
// window's key listener to the command.
TEST_P (ClearTest, CtrlKTypedIntoTheMainWindowClears)
{
    const auto& bank = GetParam();
    bank.fill (3);
    bank.select ({ 3 });
    makeCurrent (bank.tab);

    auto* peer = zarnet_ui::MainWindowManager::getInstance()->getMainWindow()->getPeer();
    ASSERT_NE (peer, nullptr);
    EXPECT_TRUE (peer->handleKeyPress (juce::KeyPress ('k', juce::ModifierKeys (ctrl), 0)));

    // The clear may happen only after queued messages run, so the test pumps messages until row 3
    // is empty or the helper gives up.
    EXPECT_TRUE (pelto_test::pumpMessagesUntil ([&bank] { return bank.isEmpty (3); }));
    EXPECT_EQ (undoManager().getUndoDescription(), bank.transaction);
}

TEST_P (ClearTest, AnEmptySelectionGreysClearAndItsShortcutDoesNothing)
{
    const auto& bank = GetParam();
    // Row 0 is filled, so finding it unchanged shows that neither the shortcut nor perform cleared
    // anything.
    bank.fill (0);
    bank.select ({});
    makeCurrent (bank.tab);

    // Index 3 is Clear, after Undo, Redo and a separator.
    EXPECT_FALSE (showMenu (ApplicationMenuManager::editMenu)[3].enabled);
    EXPECT_FALSE (pressKey ('k', ctrl));
    EXPECT_FALSE (ApplicationMenuManager::getInstance()->getMenuCommands().perform (
        juce::ApplicationCommandTarget::InvocationInfo (editClear)));
    EXPECT_FALSE (bank.isEmpty (0));
    EXPECT_FALSE (undoManager().canUndo());
}

INSTANTIATE_TEST_SUITE_P (Banks, ClearTest, ::testing::ValuesIn (banks),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (MenuTest, ClearActsOnTheCurrentTabAndEachTabKeepsItsSelection)
{
    const auto& delay = banks[2];
    const auto& reverb = banks[3];

    for (int row : { 0, 3, 7 })
    {
        delay.fill (row);
        reverb.fill (row);
    }

    delay.select ({ 3, 7 });
    // Switches to delay and then to reverb, so Clear acts on reverb while the delay selection made
    // earlier must survive both switches.
    ui::SelectedTabStatus::getInstance()->setSelectedTab (delay.tab, {});
    ui::SelectedTabStatus::getInstance()->setSelectedTab (reverb.tab, {});

    ASSERT_TRUE (pressKey ('k', ctrl));

    EXPECT_TRUE (reverb.isEmpty (0)) << "the reverb list's own row 0";
    // Delay rows 3 and 7 were selected but lie on a tab that is not current, so they stay filled.
    EXPECT_FALSE (delay.isEmpty (3));
    EXPECT_FALSE (delay.isEmpty (7));

    const auto* delayRows = ui::SelectedUserDelFXStatus::getInstance();
    ASSERT_EQ (delayRows->getNumSelectedRows(), 2);
    EXPECT_EQ (delayRows->getSelectedRow (0), 3);
    EXPECT_EQ (delayRows->getSelectedRow (1), 7);
}

TEST_F (MenuTest, ClearIsGreyedForATabIndexOutsideTheFour)
{
    // Index 4 is one past the last tab index 3, so no bank matches: Clear is disabled and perform
    // returns false.
    ui::SelectedTabStatus::getInstance()->setSelectedTab (4, {});

    EXPECT_FALSE (isEnabled (editClear));
    EXPECT_FALSE (ApplicationMenuManager::getInstance()->getMenuCommands().perform (
        juce::ApplicationCommandTarget::InvocationInfo (editClear)));
}

// Ctrl+comma opens the preferences; OK gives every tab's list the chosen row
// height.
TEST_F (MenuTest, PreferencesOkSetsTheRowHeightOfAllFourLists)
{
    // Sets each slider that is a direct child of the dialog's content to 4, synchronously, then
    // presses OK. Sliders nested deeper are not reached.
    pelto_gui_test::whenDialogShows ([] (juce::DialogWindow& window)
    {
        auto& content = *window.getContentComponent();

        for (auto* child : content.getChildren())
            if (auto* slider = dynamic_cast<juce::Slider*> (child))
                slider->setValue (4, juce::sendNotificationSync);

        pelto_gui_test::findTextButton (content, getLocalizedText ("CommonOK"))->triggerClick();
    });
    ASSERT_TRUE (pressKey (',', ctrl));
    pelto_test::dispatchPendingMessages();

    auto* window = zarnet_ui::MainWindowManager::getInstance()->getMainWindow();
    // The reference casts throw std::bad_cast if the content is not a MainComponent or a tab is
    // not a UserUnitPane.
    auto& tabs = *dynamic_cast<MainComponent&> (*window->getContentComponent()).getTabbedComponent();
    ASSERT_EQ (tabs.getNumTabs(), 4);

    // A slider value of 4 is expected to give a row height of 40 in every list.
    for (int tab = 0; tab < tabs.getNumTabs(); ++tab)
        EXPECT_EQ (dynamic_cast<UserUnitPane&> (*tabs.getTabContentComponent (tab)).getUserList().getListBox().getRowHeight(), 40)
            << tab;
}
}
