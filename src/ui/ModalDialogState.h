#pragma once

#include <juce_events/juce_events.h>

#include "data/ListenerHolder.h"
#include "data/Singleton.h"
#include "ui/ModalDialogStateObserver.h"

namespace ui
{
// Whether a modal dialog is up. While it is, commands, drops and further
// dialogs give up at once.
class ModalDialogState : public Singleton<ModalDialogState>,
                         public ListenerHolder<ModalDialogStateObserver>,
                         public juce::AsyncUpdater,
                         public juce::DeletedAtShutdown
{
public:
    ModalDialogState();
    ~ModalDialogState() override;

    bool isModalDialogShowing() const { return modalDialogShowing; }

    // Stores the flag and always notifies the observers asynchronously.
    void setModalDialogShowing (bool showing);

    void handleAsyncUpdate() override;

private:
    bool modalDialogShowing = false;

    JUCE_DECLARE_NON_COPYABLE (ModalDialogState)
};
}
