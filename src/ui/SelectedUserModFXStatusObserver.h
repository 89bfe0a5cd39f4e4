#pragma once

namespace ui
{
// Told on the message thread after the selected rows changed.
class SelectedUserModFXStatusObserver
{
public:
    virtual ~SelectedUserModFXStatusObserver() = default;
    virtual void selectedUserModFXStatusChanged() = 0;
};
}
