#pragma once

#include "ui/UserSlotListView.h"

namespace zarnet_ui
{
// The delay effect list's rows and cells.
class UserDelFXListView final : public UserSlotListView<zarnet_data::UserDelFXData>
{
public:
    using UserSlotListView::UserSlotListView;
};
}
