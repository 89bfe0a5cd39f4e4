/*
 * The oscillator tab page: the shared slot pane built with the oscillator view and controller
 * under its own list name.
 */
#pragma once

#include "ui/UserOscListController.h"
#include "ui/UserOscListView.h"
#include "ui/UserSlotPaneComponent.h"

// The page of the oscillator tab.
class UserOscPaneComponent final
    : public UserSlotPaneComponent<zarnet_ui::UserOscListView, zarnet_ui::UserOscListController>
{
public:
    UserOscPaneComponent() : UserSlotPaneComponent ("User Osc. List") {}
};
