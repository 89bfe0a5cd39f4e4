#pragma once

#include <juce_events/juce_events.h>

#include "midi/MidiDeviceManagerListener.h"

namespace zarnet_application
{
// The last steps of start-up, after the first port scan (or at once when the
// ports are named by hand): open the ports and, once, run the receive
// command when the preferences ask for it.
class ApplicationStartupProcess : public midi::MidiDeviceManagerListener,
                                  public juce::AsyncUpdater
{
public:
    ApplicationStartupProcess();
    ~ApplicationStartupProcess() override;

    void start();

    void midiDeviceScanFinished() override;
    void handleAsyncUpdate() override;

    bool isDone() const { return done; }

private:
    bool done = false;

    JUCE_DECLARE_NON_COPYABLE (ApplicationStartupProcess)
};
}
