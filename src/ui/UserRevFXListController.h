#pragma once

#include "ui/UserSlotListController.h"

namespace zarnet_ui
{
// What the user does in the reverb effect list: selection, drag-moves and drag-copies.
class UserRevFXListController final
    : public UserSlotListController<zarnet_data::UserRevFXData, ui::SelectedUserRevFXStatus>
{
public:
    using UserSlotListController::UserSlotListController;
};
}
