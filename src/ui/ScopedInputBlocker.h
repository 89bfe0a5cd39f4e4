#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui
{
// Blocks the mouse and the keys of every window of the program while it
// lives, as JUCE's own modal dialogs do. For a dialog that runs outside the
// program (JUCE's native file chooser on Linux is zenity or kdialog, a
// process of its own), which would otherwise leave the main window working.
// JUCE's own dialogs opened meanwhile take the input above it.
class ScopedInputBlocker : private juce::Component
{
public:
    ScopedInputBlocker();
    ~ScopedInputBlocker() override;

private:
    // A click or key meant for a blocked window does nothing.
    void inputAttemptWhenModal() override {}

    JUCE_DECLARE_NON_COPYABLE (ScopedInputBlocker)
};
}
