#pragma once

#include "ui/UserDelFXListController.h"
#include "ui/UserDelFXListView.h"
#include "ui/UserSlotPaneComponent.h"

// The page of the delay effect tab.
class UserDelFXPaneComponent final
    : public UserSlotPaneComponent<zarnet_ui::UserDelFXListView, zarnet_ui::UserDelFXListController>
{
public:
    UserDelFXPaneComponent() : UserSlotPaneComponent ("User DelFX List") {}
};
