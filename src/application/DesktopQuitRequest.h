#pragma once

#include "midi/MidiDeviceManagerListener.h"
#include "ui/ModalDialogStateObserver.h"

#include <juce_core/juce_core.h>

namespace zarnet_application
{
// A quit the desktop asks for (log-out, shut-down, the terminal going, Ctrl+C).
// It goes the way of the close button, with its question about unsent
// changes, as soon as it can: a quit asked for while a port scan runs waits
// for the scan's end, and one that has to ask while a dialog is up waits for
// the dialog to close (an open file chooser is closed for it). A second
// request while the first is still unanswered, or while the quit question is
// up, quits at once: the desktop is ending and will not wait for an answer.
// Message thread only.
class DesktopQuitRequest : private ui::ModalDialogStateObserver,
                           private midi::MidiDeviceManagerListener
{
public:
    DesktopQuitRequest();
    ~DesktopQuitRequest() override;

    void request();

    // True from a request that had to wait until it goes ahead.
    bool isWaiting() const { return waiting; }

private:
    void modalDialogStateChanged() override;
    void midiDeviceScanFinished() override;

    void goAheadWhenItCan();

    bool waiting = false;

    JUCE_DECLARE_NON_COPYABLE (DesktopQuitRequest)
};
}
