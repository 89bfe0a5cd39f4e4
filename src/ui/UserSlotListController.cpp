/*
 * A template controller, instantiated at the end for four banks. Selection goes to the bank's
 * SelectionStatus singleton. A move or a copy opens a named undo transaction and performs one
 * SetUserSlotDataAction per written slot, reading every source from a copy of the slot set taken
 * before any write. selectionUpdated and contentUpdated do nothing here, and the dropRow arguments
 * are ignored.
 */
#include "ui/UserSlotListController.h"

#include "data/ApplicationUndoManager.h"
#include "data/UserSlotDataAction.h"

namespace zarnet_ui
{
template <class RecordType, class SelectionStatus>
UserSlotListController<RecordType, SelectionStatus>::UserSlotListController (zarnet_data::UserData* userDataToEdit)
    : userData (userDataToEdit)
{
}

template <class RecordType, class SelectionStatus>
UserSlotListController<RecordType, SelectionStatus>::~UserSlotListController() = default;

template <class RecordType, class SelectionStatus>
void UserSlotListController<RecordType, SelectionStatus>::selectionChanged (const std::vector<int>& selectedRows)
{
    SelectionStatus::getInstance()->setSelectedRows (selectedRows);
}

template <class RecordType, class SelectionStatus>
void UserSlotListController<RecordType, SelectionStatus>::selectionUpdated()
{
}

template <class RecordType, class SelectionStatus>
void UserSlotListController<RecordType, SelectionStatus>::contentUpdated()
{
}

template <class RecordType, class SelectionStatus>
void UserSlotListController<RecordType, SelectionStatus>::reorderSlots (const std::vector<int>& newOrder, int)
{
    auto* undoManager = application::ApplicationUndoManager::getInstance();
    undoManager->beginNewTransaction ("DragInsert");

    // Every record comes from the snapshot, so a slot overwritten earlier in
    // the loop is never read again.
    const zarnet_data::UserData snapshot (*userData);
    // Takes the smaller of the order's length and the slot count; a shorter order leaves the
    // trailing slots untouched.
    const auto numEntries = juce::jmin (static_cast<int> (newOrder.size()), static_cast<int> (Record::numSlots));

    for (int slot = 0; slot < numEntries; ++slot)
    {
        // With newOrder {1,2,0,3}, slot 0 gets old slot 1, slot 1 gets old slot 2, slot 2 gets old
        // slot 0, and slot 3 is left alone.
        const auto source = newOrder[static_cast<size_t> (slot)];

        // Slots that keep their content add no action, so the transaction holds only real changes.
        if (source != slot)
            undoManager->perform (new zarnet_action::SetUserSlotDataAction<Record> (slot, snapshot.template getData<Record> (source)));
    }
}

template <class RecordType, class SelectionStatus>
void UserSlotListController<RecordType, SelectionStatus>::copySlots (const std::map<int, int>& destinationToSource, int)
{
    auto* undoManager = application::ApplicationUndoManager::getInstance();
    undoManager->beginNewTransaction ("DragCopy");

    // Sources are read from the snapshot: overlapping destinations still get
    // what the sources held before the drag.
    const zarnet_data::UserData snapshot (*userData);

    // One action per map entry, performed in ascending destination order.
    for (const auto& [destination, source] : destinationToSource)
        undoManager->perform (new zarnet_action::SetUserSlotDataAction<Record> (destination, snapshot.template getData<Record> (source)));
}

// These four are the only instantiations, matching the extern declarations in the header.
template class UserSlotListController<zarnet_data::UserOscData, ui::SelectedUserOscStatus>;
template class UserSlotListController<zarnet_data::UserModFXData, ui::SelectedUserModFXStatus>;
template class UserSlotListController<zarnet_data::UserDelFXData, ui::SelectedUserDelFXStatus>;
template class UserSlotListController<zarnet_data::UserRevFXData, ui::SelectedUserRevFXStatus>;
}
