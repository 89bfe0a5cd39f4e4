#pragma once

namespace ui
{
// Told on the message thread after the selected rows changed.
class SelectedUserOscStatusObserver
{
public:
    virtual ~SelectedUserOscStatusObserver() = default;
    virtual void selectedUserOscStatusChanged() = 0;
};
}
