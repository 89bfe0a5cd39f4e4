/*
 * Supplies the application's menu and keyboard commands as a JUCE command target. The command IDs
 * from importUserUnit to sendUserData are treated as one range, and a table built on first use and
 * indexed by ID gives each one its name, category and default key. isCommandEnabled gates commands
 * on a showing modal dialog, the undo state, the selected tab's selection and whether data has
 * been edited. perform sends each ID to its own handler and returns false for IDs it does not
 * know.
 */
#include "application/ApplicationMenuCommands.h"

#include "application/ApplicationMenuManager.h"
#include "application/ApplicationQuit.h"
#include "application/CommandID.h"
#include "application/FileDialogProcessor.h"
#include "application/UserDataCommands.h"
#include "data/ApplicationUndoManager.h"
#include "data/DataChangeBroadcaster.h"
#include "data/DataEditStatus.h"
#include "data/UserSlotDataAction.h"
#include "resources/CWQVResource.h"
#include "ui/AboutComponent.h"
#include "ui/DebugWindowManager.h"
#include "ui/ModalDialogState.h"
#include "ui/PreferencesDialog.h"
#include "ui/SelectedTabStatus.h"
#include "ui/SelectedUserDelFXStatus.h"
#include "ui/SelectedUserModFXStatus.h"
#include "ui/SelectedUserOscStatus.h"
#include "ui/SelectedUserRevFXStatus.h"
#include "ui/UserUnitTab.h"

#include <array>

namespace zarnet_menu
{
namespace
{
// Every ID in this range is listed as a command; an ID in between with no table entry would get an
// empty name and no key.
constexpr int firstCommand = importUserUnit;
constexpr int lastCommand = sendUserData;

struct CommandEntry
{
    juce::String shortName;
    juce::String category;
    int keyCode = 0;
    int modifiers = 0;
};

using CommandTable = std::array<CommandEntry, lastCommand + 1>;

// Built on first use, after start-up has loaded the message table; the names
// keep the language of that moment.
const CommandTable& getCommandTable()
{
    // Indexed directly by command ID, hence lastCommand + 1 entries; entries below firstCommand
    // stay default.
    static const CommandTable table = []
    {
        constexpr int ctrl = juce::ModifierKeys::ctrlModifier;
        constexpr int ctrlShift = juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier;

        CommandTable entries;
        entries[importUserUnit] = { getLocalizedText ("MenuFileImportUserUnit"), "File", 'i', ctrl };
        entries[exitApplication] = { getLocalizedText ("MenuFileExit"), "File", 'q', ctrl };
        entries[editUndo] = { getLocalizedText ("MenuEditUndo"), "Edit", 'z', ctrl };
        // Redo shares the Z key with undo and differs only by Shift.
        entries[editRedo] = { getLocalizedText ("MenuEditRedo"), "Edit", 'z', ctrlShift };
        entries[editClear] = { getLocalizedText ("MenuEditClear"), "Edit", 'k', ctrl };
        entries[showPreferences] = { getLocalizedText ("MenuOptionPreferences"), "Option", ',', ctrl };
        entries[showAbout] = { getLocalizedText ("MenuOptionAbout"), "Option", 0, 0 };
        // The only name here not taken from the message table.
        entries[openDebugWindow] = { "Open Debug Window", "Option", 0, 0 };
        entries[receiveUserEnvironment] = { getLocalizedText ("MenuMidiReceiveUserEnv"), "MIDI", 0, 0 };
        entries[receiveUserData] = { getLocalizedText ("MenuMidiReceiveUserData"), "MIDI", 0, 0 };
        entries[sendUserData] = { getLocalizedText ("MenuMidiWriteUserData"), "MIDI", 0, 0 };
        return entries;
    }();

    return table;
}

bool isModalDialogShowing()
{
    return ui::ModalDialogState::getInstance()->isModalDialogShowing();
}

template <class Status>
bool hasSelectedRow()
{
    return Status::getInstance()->getNumSelectedRows() > 0;
}

// Empties the bank's selected slots as one undo step.
template <class Status, class ClearAction>
bool clearSelectedSlots (const juce::String& transactionName)
{
    const auto* status = Status::getInstance();

    // With no selection it returns before opening a transaction, so no empty undo step is made.
    if (status->getNumSelectedRows() < 1)
        return false;

    auto* undoManager = application::ApplicationUndoManager::getInstance();
    undoManager->beginNewTransaction (transactionName);

    // Each selected row becomes one clear action in the same transaction, so one undo restores all
    // of them.
    for (int position = 0; position < status->getNumSelectedRows(); ++position)
        undoManager->perform (new ClearAction (status->getSelectedRow (position)));

    return true;
}
}

juce::ApplicationCommandTarget* ApplicationMenuCommands::getNextCommandTarget()
{
    // Commands not handled here are looked for next on the JUCE application object.
    return juce::JUCEApplication::getInstance();
}

void ApplicationMenuCommands::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    for (int id = firstCommand; id <= lastCommand; ++id)
        commands.add (id);
}

void ApplicationMenuCommands::getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    // IDs outside the range leave result untouched.
    if (commandID < firstCommand || commandID > lastCommand)
        return;

    const auto& entry = getCommandTable()[static_cast<size_t> (commandID)];
    result.setInfo (entry.shortName, {}, entry.category, 0);

    // A key code of 0 marks commands with no default key, such as About, the debug window and the
    // MIDI commands.
    if (entry.keyCode != 0)
        result.addDefaultKeypress (entry.keyCode, juce::ModifierKeys (entry.modifiers));

    // Worked out on every query, so menu state follows the current undo history and selection.
    result.setActive (isCommandEnabled (commandID));
}

bool ApplicationMenuCommands::isCommandEnabled (juce::CommandID commandID) const
{
    // While a modal dialog shows, every command is disabled, whatever the rest of this switch
    // would say.
    if (isModalDialogShowing())
        return false;

    switch (commandID)
    {
        case editUndo:
            return application::ApplicationUndoManager::getInstance()->canUndo();

        case editRedo:
            return application::ApplicationUndoManager::getInstance()->canRedo();

        case editClear:
            // Clear needs at least one selected row on the current tab; any other tab disables it.
            switch (ui::SelectedTabStatus::getInstance()->getSelectedTabIndex())
            {
                case zarnet_ui::userOscTab:   return hasSelectedRow<ui::SelectedUserOscStatus>();
                case zarnet_ui::userModFXTab: return hasSelectedRow<ui::SelectedUserModFXStatus>();
                case zarnet_ui::userDelFXTab: return hasSelectedRow<ui::SelectedUserDelFXStatus>();
                case zarnet_ui::userRevFXTab: return hasSelectedRow<ui::SelectedUserRevFXStatus>();
                default:                      return false;
            }

        case sendUserData:
            // Sending is offered only while the data has edits.
            return application::DataEditStatus::getInstance()->isEdited();

        default:
            // Every other command is enabled whenever no modal dialog is showing.
            return true;
    }
}

bool ApplicationMenuCommands::perform (const InvocationInfo& info)
{
    // Refused without looking further along the command chain.
    if (isModalDialogShowing())
        return true;

    switch (info.commandID)
    {
        case importUserUnit:         return importUserUnitCommand();
        case exitApplication:        return quitCommand();
        case editUndo:               return undoCommand();
        case editRedo:               return redoCommand();
        case editClear:              return clearSelectedSlotsCommand();
        case showPreferences:        return showPreferencesDialog();
        case showAbout:              return showAboutDialog();
        case openDebugWindow:        return openDebugWindowCommand();
        case receiveUserEnvironment: return true;
        case receiveUserData:        return receiveUserDataCommand();
        case sendUserData:           return sendUserDataCommand();
        default:                     return false;
    }
}

bool ApplicationMenuCommands::importUserUnitCommand()
{
    // The change notification goes out only when the import reports success; the command still
    // counts as handled when it does not.
    if (zarnet_application::FileDialogProcessor().importWithFileChooser())
        data::DataChangeBroadcaster::getInstance()->sendChangeNotification();

    return true;
}

bool ApplicationMenuCommands::quitCommand()
{
    return zarnet_application::quitIfConfirmed();
}

bool ApplicationMenuCommands::undoCommand()
{
    auto* undoManager = application::ApplicationUndoManager::getInstance();
    // canUndo is checked first so undo is not called with nothing to undo; false means nothing
    // changed.
    return undoManager->canUndo() && undoManager->undo();
}

bool ApplicationMenuCommands::redoCommand()
{
    auto* undoManager = application::ApplicationUndoManager::getInstance();
    return undoManager->canRedo() && undoManager->redo();
}

bool ApplicationMenuCommands::clearSelectedSlotsCommand()
{
    // The selected tab decides which bank is cleared; the transaction names are passed as fixed
    // strings.
    switch (ui::SelectedTabStatus::getInstance()->getSelectedTabIndex())
    {
        case zarnet_ui::userOscTab:
            return clearSelectedSlots<ui::SelectedUserOscStatus, zarnet_action::ClearUserOscDataAction> ("ClearUserOscData");
        case zarnet_ui::userModFXTab:
            return clearSelectedSlots<ui::SelectedUserModFXStatus, zarnet_action::ClearUserModFXDataAction> ("ClearUserModFXData");
        case zarnet_ui::userDelFXTab:
            return clearSelectedSlots<ui::SelectedUserDelFXStatus, zarnet_action::ClearUserDelFXDataAction> ("ClearUserDelFXData");
        case zarnet_ui::userRevFXTab:
            return clearSelectedSlots<ui::SelectedUserRevFXStatus, zarnet_action::ClearUserRevFXDataAction> ("ClearUserRevFXData");
        default:
            return false;
    }
}

bool ApplicationMenuCommands::openDebugWindowCommand()
{
    // Reports the command handled in every case.
    zarnet_debug::DebugWindowManager::getInstance()->openDebugWindow();
    return true;
}
}
