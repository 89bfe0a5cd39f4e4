/*
 * Builds the main window's menu bar from the application commands and keeps their enabled states
 * current. The constructor registers the target's commands, makes the bar watch the command
 * manager and sends invocations to the target first. It then listens to the modal dialog state and
 * the undo manager, and each of their notices makes the command manager announce new command
 * states. Every call to getMenuForIndex builds a fresh menu of command items, so names, shortcuts
 * and greying come from the command table.
 */
#include "application/ApplicationMenuManager.h"

#include "application/CommandID.h"
#include "application/DebugModeModel.h"
#include "data/ApplicationUndoManager.h"
#include "resources/CWQVResource.h"
#include "ui/ModalDialogState.h"

namespace zarnet_menu
{
ApplicationMenuManager::ApplicationMenuManager()
{
    // Registration reads menuCommands' command list and info, so that member must already be
    // constructed; it is declared after commandManager.
    commandManager.registerAllCommandsForTarget (&menuCommands);
    setApplicationCommandManagerToWatch (&commandManager);
    commandManager.setFirstCommandTarget (&menuCommands);

    // A dialog opening or closing disables or enables every command, so the bar has to hear of it.
    ui::ModalDialogState::getInstance()->addListener (this);
    application::ApplicationUndoManager::getInstance()->addChangeListener (this);
}

ApplicationMenuManager::~ApplicationMenuManager()
{
    // Both are created before this object and so still exist here; fetching
    // them must not bring a released one back during shutdown.
    if (auto* undoManager = application::ApplicationUndoManager::getInstanceWithoutCreating())
        undoManager->removeChangeListener (this);

    // Detaching from the modal state comes after the undo manager, the reverse of the
    // constructor's order.
    if (auto* modalState = ui::ModalDialogState::getInstanceWithoutCreating())
        modalState->removeListener (this);

    // The base would stop watching only after the command manager member
    // is gone.
    setApplicationCommandManagerToWatch (nullptr);
}

void ApplicationMenuManager::modalDialogStateChanged()
{
    // Tells the watching bar that its items changed, so the next menu shows the current enable
    // states.
    commandManager.commandStatusChanged();
}

void ApplicationMenuManager::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Only the undo manager is registered, so this check guards against any other broadcaster.
    // During shutdown a released undo manager gives null, which no real source equals.
    if (source == application::ApplicationUndoManager::getInstanceWithoutCreating())
        commandManager.commandStatusChanged();
}

juce::StringArray ApplicationMenuManager::getMenuBarNames()
{
    // The order must match MenuIndex, because the bar passes a name's position as
    // topLevelMenuIndex.
    return { getLocalizedText ("MenuCategoryFile"), getLocalizedText ("MenuCategoryEdit"),
             getLocalizedText ("MenuCategoryMidi"), getLocalizedText ("MenuCategoryOption") };
}

juce::PopupMenu ApplicationMenuManager::getMenuForIndex (int topLevelMenuIndex, const juce::String&)
{
    juce::PopupMenu menu;

    switch (topLevelMenuIndex)
    {
        case fileMenu:
            menu.addCommandItem (&commandManager, importUserUnit);
            menu.addSeparator();
            menu.addCommandItem (&commandManager, exitApplication);
            break;

        case editMenu:
            menu.addCommandItem (&commandManager, editUndo);
            menu.addCommandItem (&commandManager, editRedo);
            menu.addSeparator();
            menu.addCommandItem (&commandManager, editClear);
            break;

        case midiMenu:
            menu.addCommandItem (&commandManager, receiveUserData);
            menu.addCommandItem (&commandManager, sendUserData);
            break;

        case optionMenu:
            menu.addCommandItem (&commandManager, showPreferences);
            menu.addSeparator();
            menu.addCommandItem (&commandManager, showAbout);

            // The debug item appears only when a marker file has set the flag.
            if (zarnet_application::DebugModeModel::getInstance()->debugMenuEnabled)
            {
                menu.addSeparator();
                menu.addCommandItem (&commandManager, openDebugWindow);
            }
            break;

        default:
            break;
    }

    // Each popup draws with the manager's own look-and-feel member.
    menu.setLookAndFeel (&lookAndFeel);
    return menu;
}

// Nothing to do here: every item is a command item, and the command manager invokes it itself.
void ApplicationMenuManager::menuItemSelected (int, int)
{
}
}
