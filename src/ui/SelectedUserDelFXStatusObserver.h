#pragma once

namespace ui
{
// Told on the message thread after the selected rows changed.
class SelectedUserDelFXStatusObserver
{
public:
    virtual ~SelectedUserDelFXStatusObserver() = default;
    virtual void selectedUserDelFXStatusChanged() = 0;
};
}
