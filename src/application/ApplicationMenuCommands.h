#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zarnet_menu
{
// The target of every application command: the command table with its
// names, shortcuts and enable rules, and the handlers. While a modal dialog
// is up every command is disabled and performing one does nothing.
class ApplicationMenuCommands : public juce::ApplicationCommandTarget
{
public:
    ApplicationMenuCommands() = default;
    ~ApplicationMenuCommands() override = default;

    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    bool perform (const InvocationInfo& info) override;

    bool isCommandEnabled (juce::CommandID commandID) const;

private:
    static bool importUserUnitCommand();
    static bool quitCommand();
    static bool undoCommand();
    static bool redoCommand();
    static bool clearSelectedSlotsCommand();
    static bool openDebugWindowCommand();

    JUCE_DECLARE_NON_COPYABLE (ApplicationMenuCommands)
};
}
