#include "application/ApplicationQuit.h"

#include "application/FileDiscardChecker.h"
#include "midi/MidiDeviceManager.h"

#include <juce_events/juce_events.h>

namespace zarnet_application
{
namespace
{
QuitRequestRecorder* recorder = nullptr;
}

void quitApplication()
{
    if (recorder != nullptr)
    {
        ++recorder->numQuitRequests;
        return;
    }

    // On X11 a quit made in the call chain that a nested modal loop has just
    // left stays unseen until some later event wakes the loop. The timer
    // thread's message is such an event, so the quit made from it ends the
    // loop at once.
    juce::Timer::callAfterDelay (1, [] { juce::JUCEApplicationBase::quit(); });
}

bool quitIfConfirmed()
{
    if (application::FileDiscardChecker().check() != 0 || ! midi::midiDeviceScanIdle)
        return false;

    quitApplication();
    return true;
}

QuitRequestRecorder::QuitRequestRecorder()
{
    jassert (recorder == nullptr);
    recorder = this;
}

QuitRequestRecorder::~QuitRequestRecorder()
{
    recorder = nullptr;
}
}
