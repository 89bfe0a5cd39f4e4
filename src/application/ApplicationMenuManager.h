#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "application/ApplicationMenuCommands.h"
#include "data/Singleton.h"
#include "ui/DefaultLookAndFeel.h"
#include "ui/ModalDialogStateObserver.h"

namespace zarnet_menu
{
// Owns the command manager with every application command, and is the main
// window's menu bar. Command states are announced again whenever a modal
// dialog opens or closes and whenever the undo history changes.
class ApplicationMenuManager : public Singleton<ApplicationMenuManager>,
                               public ui::ModalDialogStateObserver,
                               public juce::ChangeListener,
                               public juce::MenuBarModel,
                               public juce::DeletedAtShutdown
{
public:
    enum MenuIndex
    {
        fileMenu = 0,
        editMenu = 1,
        midiMenu = 2,
        optionMenu = 3
    };

    ApplicationMenuManager();
    ~ApplicationMenuManager() override;

    juce::ApplicationCommandManager& getCommandManager() { return commandManager; }
    ApplicationMenuCommands& getMenuCommands() { return menuCommands; }

    void modalDialogStateChanged() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName) override;
    void menuItemSelected (int menuItemID, int topLevelMenuIndex) override;

private:
    juce::ApplicationCommandManager commandManager;
    ApplicationMenuCommands menuCommands;
    zarnet_ui::DefaultLookAndFeel lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE (ApplicationMenuManager)
};
}
