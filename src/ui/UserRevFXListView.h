#pragma once

#include "ui/UserSlotListView.h"

namespace zarnet_ui
{
// The reverb effect list's rows and cells.
class UserRevFXListView final : public UserSlotListView<zarnet_data::UserRevFXData>
{
public:
    using UserSlotListView::UserSlotListView;
};
}
