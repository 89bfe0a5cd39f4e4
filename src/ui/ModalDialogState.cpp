/*
 * Stores the modal-dialog flag and queues a notification on each set; sets made before it runs
 * lead to one observer call.
 */
#include "ui/ModalDialogState.h"

namespace ui
{
ModalDialogState::ModalDialogState() = default;

ModalDialogState::~ModalDialogState() = default;

void ModalDialogState::setModalDialogShowing (bool showing)
{
    modalDialogShowing = showing;
    triggerAsyncUpdate();
}

void ModalDialogState::handleAsyncUpdate()
{
    callListeners ([] (ModalDialogStateObserver& observer) { observer.modalDialogStateChanged(); });
}
}
