#pragma once

#include "ui/UserSlotListView.h"

namespace zarnet_ui
{
// The modulation effect list's rows and cells.
class UserModFXListView final : public UserSlotListView<zarnet_data::UserModFXData>
{
public:
    using UserSlotListView::UserSlotListView;
};
}
