#pragma once

#include "ui/UserSlotListController.h"

namespace zarnet_ui
{
// What the user does in the oscillator list: selection, drag-moves and drag-copies.
class UserOscListController final
    : public UserSlotListController<zarnet_data::UserOscData, ui::SelectedUserOscStatus>
{
public:
    using UserSlotListController::UserSlotListController;
};
}
