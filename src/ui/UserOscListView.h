#pragma once

#include "ui/UserSlotListView.h"

namespace zarnet_ui
{
// The oscillator list's rows and cells.
class UserOscListView final : public UserSlotListView<zarnet_data::UserOscData>
{
public:
    using UserSlotListView::UserSlotListView;
};
}
