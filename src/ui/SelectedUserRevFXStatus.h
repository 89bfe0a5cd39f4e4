/*
 * Binds SelectedRowsStatus to its own observer interface and callback. Passing the class as Status
 * gives this list a distinct Singleton base and its own listeners.
 */
#pragma once

#include "ui/SelectedRowsStatus.h"
#include "ui/SelectedUserRevFXStatusObserver.h"

namespace ui
{
// The selected rows of the reverb-effect list.
class SelectedUserRevFXStatus
    : public SelectedRowsStatus<SelectedUserRevFXStatus, SelectedUserRevFXStatusObserver,
                                &SelectedUserRevFXStatusObserver::selectedUserRevFXStatusChanged>
{
public:
    SelectedUserRevFXStatus() = default;
};
}
