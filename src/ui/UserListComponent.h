#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "data/DataChangeObserver.h"
#include "ui/DraggableTableListBoxListener.h"

#include <memory>

namespace ui
{
class DraggableTableListBox;
class UserListControllerInterface;
class UserListViewInterface;
}

// The drag type of every slot list.
extern const juce::String userListDragItemTypeName;

// The table of one unit tab: shows what its view says, tells its controller
// what the user selected, moved or copied, and refreshes on every change of
// the slot set.
class UserListComponent : public juce::Component,
                          public juce::TableListBoxModel,
                          public data::DataChangeObserver,
                          public ui::DraggableTableListBoxListener,
                          public juce::DragAndDropContainer
{
public:
    // Neither is owned; both must outlive the component.
    UserListComponent (ui::UserListViewInterface* view, ui::UserListControllerInterface* controller);
    ~UserListComponent() override;

    void setRowHeight (int rowHeight);
    void setHeaderHeight (int height);
    void setListBackgroundColour (juce::Colour colour);
    void setInsertLineColour (const juce::Colour& colour);
    void setCopyTargetColour (const juce::Colour& colour);
    void setDragItemTypeName (const juce::String& typeName);

    juce::SparseSet<int> getSelectedRows() const;
    // Replaces the selection without telling the controller.
    void setSelectedRows (const juce::SparseSet<int>& rows);
    void refreshList();

    ui::DraggableTableListBox& getListBox() const;

    // juce::Component
    void paint (juce::Graphics& g) override;
    void resized() override;

    // juce::TableListBoxModel
    int getNumRows() override;
    void paintRowBackground (juce::Graphics& g, int rowNumber, int width, int height, bool rowIsSelected) override;
    void paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool rowIsSelected) override;
    juce::Component* refreshComponentForCell (int rowNumber, int columnId, bool isRowSelected,
                                              juce::Component* existingComponentToUpdate) override;
    void selectedRowsChanged (int lastRowSelected) override;
    juce::var getDragSourceDescription (const juce::SparseSet<int>& currentlySelectedRows) override;

    // data::DataChangeObserver
    void dataChanged() override;

    // ui::DraggableTableListBoxListener
    bool isInterestedInDragSource (const juce::var& description, juce::Component* sourceComponent, int x, int y) override;
    void itemDropped (const juce::var& description, juce::Component* sourceComponent, int x, int y) override;

private:
    void dropUserListDragItem (const juce::var& description);
    void copyRowsToTargetRow (const std::vector<int>& rows);
    void moveRowsToInsertIndex (const std::vector<int>& rows);
    // Distinct rows of this list in ascending order, as its own drags carry.
    bool areRowsOfThisList (const std::vector<int>& rows);
    static bool isCopyModifierDown();
    int getInsertLineRow() const;
    bool isInsertIndexBeforeEnd() const;

    ui::UserListViewInterface* view;
    ui::UserListControllerInterface* controller;
    juce::Colour insertLineColour { 0xFFD3D3D3 };
    juce::Colour copyTargetColour { 0xFFD3D3D3 };
    juce::String dragItemTypeName { "UserListDrag" };
    std::unique_ptr<ui::DraggableTableListBox> list;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UserListComponent)
};
