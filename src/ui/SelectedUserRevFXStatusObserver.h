#pragma once

namespace ui
{
// Told on the message thread after the selected rows changed.
class SelectedUserRevFXStatusObserver
{
public:
    virtual ~SelectedUserRevFXStatusObserver() = default;
    virtual void selectedUserRevFXStatusChanged() = 0;
};
}
