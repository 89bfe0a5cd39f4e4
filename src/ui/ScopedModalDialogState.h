#pragma once

#include <juce_core/juce_core.h>

namespace ui
{
// Raises the modal-dialog flag for the life of a dialog launcher. Only the
// outermost guard owns the flag: one made while it is already up is refused
// and the launcher must show nothing.
class ScopedModalDialogState
{
public:
    ScopedModalDialogState();
    ~ScopedModalDialogState();

    bool isRefused() const { return refused; }

private:
    bool refused = false;

    JUCE_DECLARE_NON_COPYABLE (ScopedModalDialogState)
};
}
