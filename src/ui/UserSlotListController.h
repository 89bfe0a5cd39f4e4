#pragma once

#include "data/UserData.h"
#include "ui/SelectedUserDelFXStatus.h"
#include "ui/SelectedUserModFXStatus.h"
#include "ui/SelectedUserOscStatus.h"
#include "ui/SelectedUserRevFXStatus.h"
#include "ui/UserListControllerInterface.h"

#include <juce_core/juce_core.h>

namespace zarnet_ui
{
// Turns what the user did in a slot list of one bank into edits of the slot
// set: the selection goes to the bank's selection status, a drag-move or a
// drag-copy becomes one undoable transaction of set actions.
template <class RecordType, class SelectionStatus>
class UserSlotListController : public ui::UserListControllerInterface
{
public:
    using Record = RecordType;

    // Not owned; the slot set outlives the controller.
    explicit UserSlotListController (zarnet_data::UserData* userData);
    ~UserSlotListController() override;

    void selectionChanged (const std::vector<int>& selectedRows) override;
    void selectionUpdated() override;
    void contentUpdated() override;
    void reorderSlots (const std::vector<int>& newOrder, int dropRow) override;
    void copySlots (const std::map<int, int>& destinationToSource, int dropRow) override;

private:
    zarnet_data::UserData* userData;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UserSlotListController)
};

extern template class UserSlotListController<zarnet_data::UserOscData, ui::SelectedUserOscStatus>;
extern template class UserSlotListController<zarnet_data::UserModFXData, ui::SelectedUserModFXStatus>;
extern template class UserSlotListController<zarnet_data::UserDelFXData, ui::SelectedUserDelFXStatus>;
extern template class UserSlotListController<zarnet_data::UserRevFXData, ui::SelectedUserRevFXStatus>;
}
