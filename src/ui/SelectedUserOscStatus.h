/*
 * Binds SelectedRowsStatus to its own observer interface and callback. Passing the class as Status
 * gives this list a distinct Singleton base and its own listeners.
 */
#pragma once

#include "ui/SelectedRowsStatus.h"
#include "ui/SelectedUserOscStatusObserver.h"

namespace ui
{
// The selected rows of the oscillator list.
class SelectedUserOscStatus
    : public SelectedRowsStatus<SelectedUserOscStatus, SelectedUserOscStatusObserver,
                                &SelectedUserOscStatusObserver::selectedUserOscStatusChanged>
{
public:
    SelectedUserOscStatus() = default;
};
}
