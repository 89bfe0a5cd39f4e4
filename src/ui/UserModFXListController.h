#pragma once

#include "ui/UserSlotListController.h"

namespace zarnet_ui
{
// What the user does in the modulation effect list: selection, drag-moves and drag-copies.
class UserModFXListController final
    : public UserSlotListController<zarnet_data::UserModFXData, ui::SelectedUserModFXStatus>
{
public:
    using UserSlotListController::UserSlotListController;
};
}
