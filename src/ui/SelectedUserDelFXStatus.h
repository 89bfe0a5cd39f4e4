/*
 * Binds SelectedRowsStatus to its own observer interface and callback. Passing the class as Status
 * gives this list a distinct Singleton base and its own listeners.
 */
#pragma once

#include "ui/SelectedRowsStatus.h"
#include "ui/SelectedUserDelFXStatusObserver.h"

namespace ui
{
// The selected rows of the delay-effect list.
class SelectedUserDelFXStatus
    : public SelectedRowsStatus<SelectedUserDelFXStatus, SelectedUserDelFXStatusObserver,
                                &SelectedUserDelFXStatusObserver::selectedUserDelFXStatusChanged>
{
public:
    SelectedUserDelFXStatus() = default;
};
}
