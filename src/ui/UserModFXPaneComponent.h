#pragma once

#include "ui/UserModFXListController.h"
#include "ui/UserModFXListView.h"
#include "ui/UserSlotPaneComponent.h"

// The page of the modulation effect tab.
class UserModFXPaneComponent final
    : public UserSlotPaneComponent<zarnet_ui::UserModFXListView, zarnet_ui::UserModFXListController>
{
public:
    UserModFXPaneComponent() : UserSlotPaneComponent ("User ModFX List") {}
};
