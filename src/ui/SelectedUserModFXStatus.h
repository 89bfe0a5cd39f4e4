/*
 * Binds SelectedRowsStatus to its own observer interface and callback. Passing the class as Status
 * gives this list a distinct Singleton base and its own listeners.
 */
#pragma once

#include "ui/SelectedRowsStatus.h"
#include "ui/SelectedUserModFXStatusObserver.h"

namespace ui
{
// The selected rows of the modulation-effect list.
class SelectedUserModFXStatus
    : public SelectedRowsStatus<SelectedUserModFXStatus, SelectedUserModFXStatusObserver,
                                &SelectedUserModFXStatusObserver::selectedUserModFXStatusChanged>
{
public:
    SelectedUserModFXStatus() = default;
};
}
