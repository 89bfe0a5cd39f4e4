#pragma once

#include "ui/UserSlotListController.h"

namespace zarnet_ui
{
// What the user does in the delay effect list: selection, drag-moves and drag-copies.
class UserDelFXListController final
    : public UserSlotListController<zarnet_data::UserDelFXData, ui::SelectedUserDelFXStatus>
{
public:
    using UserSlotListController::UserSlotListController;
};
}
