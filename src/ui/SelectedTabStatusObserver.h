#pragma once

namespace ui
{
// Told on the message thread after the current tab changed.
class SelectedTabStatusObserver
{
public:
    virtual ~SelectedTabStatusObserver() = default;
    virtual void selectedTabStatusChanged() = 0;
};
}
