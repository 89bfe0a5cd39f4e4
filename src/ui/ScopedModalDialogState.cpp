/*
 * Raises the shared ModalDialogState flag unless it is already up. Only a guard that raised the
 * flag lowers it again, so a refused guard leaves it alone.
 */
#include "ui/ScopedModalDialogState.h"

#include "ui/ModalDialogState.h"

namespace ui
{
ScopedModalDialogState::ScopedModalDialogState()
{
    auto* state = ModalDialogState::getInstance();

    if (state->isModalDialogShowing())
    {
        refused = true;
        return;
    }

    state->setModalDialogShowing (true);
}

ScopedModalDialogState::~ScopedModalDialogState()
{
    if (! refused)
        ModalDialogState::getInstance()->setModalDialogShowing (false);
}
}
