#pragma once

namespace ui
{
// Told on the message thread after the modal-dialog flag changed; reads the
// flag itself.
class ModalDialogStateObserver
{
public:
    virtual ~ModalDialogStateObserver() = default;
    virtual void modalDialogStateChanged() = 0;
};
}
