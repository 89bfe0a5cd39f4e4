#pragma once

#include "ui/UserRevFXListController.h"
#include "ui/UserRevFXListView.h"
#include "ui/UserSlotPaneComponent.h"

// The page of the reverb effect tab.
class UserRevFXPaneComponent final
    : public UserSlotPaneComponent<zarnet_ui::UserRevFXListView, zarnet_ui::UserRevFXListController>
{
public:
    UserRevFXPaneComponent() : UserSlotPaneComponent ("User RevFX List") {}
};
