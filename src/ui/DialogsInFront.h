#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/DesktopWindows.h"
#include "ui/ModalDialogStateObserver.h"

#include <set>

namespace ui
{
// Keeps the program's modal dialogs, and the desktop's file chooser (a
// process of its own), in front of the window they block: the window
// manager would otherwise raise the blocked window over them on a click on
// its title bar, and the program would look hung. While the modal-dialog
// flag is up, every such window that shows is made a dialog of the owner.
class DialogsInFront : public ModalDialogStateObserver,
                       private juce::Timer
{
public:
    DialogsInFront (juce::Component& owner, const platform::DesktopWindows& desktopWindows);
    ~DialogsInFront() override;

    void modalDialogStateChanged() override;

private:
    void timerCallback() override;
    // True when a window was found that was not yet tied to the owner.
    bool tieNewWindows();

    juce::Component& owner;
    const platform::DesktopWindows& desktopWindows;
    std::set<platform::DesktopWindows::WindowId> tied;

    JUCE_DECLARE_NON_COPYABLE (DialogsInFront)
};
}
