#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "preferences/PreferencesDataChangeBroadcasterObserver.h"
#include "ui/ProgramListLookAndFeel.h"
#include "ui/UserUnitPane.h"

#include <memory>

// The page of one slot bank: the bank's list filling the page, its rows as
// high as the preference "ListHeight" says, and unit files dropped onto a
// row imported into that slot.
template <class View, class Controller>
class UserSlotPaneComponent : public UserUnitPane,
                              public juce::DragAndDropContainer,
                              public juce::ApplicationCommandTarget,
                              public juce::FileDragAndDropTarget,
                              public application::PreferencesDataChangeBroadcasterObserver
{
public:
    ~UserSlotPaneComponent() override;

    UserListComponent& getUserList() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void parentSizeChanged() override;

    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    bool perform (const InvocationInfo& info) override;

    // The files of a drop are the URIs the desktop gave, as they came.
    bool isInterestedInFileDrag (const juce::StringArray& fileUris) override;
    // Imports the first unit file among the files into the row under the
    // point; on no row, nothing.
    void filesDropped (const juce::StringArray& fileUris, int x, int y) override;

    void preferencesDataChanged() override;

protected:
    explicit UserSlotPaneComponent (const juce::String& tableName);

private:
    void applyListHeight();

    // The table refers to the three before it, so it is built after them and
    // deleted before them.
    View view;
    Controller controller;
    zarnet_ui::ProgramListLookAndFeel lookAndFeel;
    std::unique_ptr<UserListComponent> table;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UserSlotPaneComponent)
};
