#include "application/ApplicationQuit.h"

#include "application/FileDiscardChecker.h"
#include "midi/MidiDeviceManager.h"

#include <juce_events/juce_events.h>

#include <utility>

namespace zarnet_application
{
namespace
{
QuitRequestRecorder* recorder = nullptr;
bool quitQuestionUp = false;
bool quitMade = false;
}

void quitApplication()
{
    if (recorder != nullptr)
    {
        ++recorder->numQuitRequests;
        return;
    }

    quitMade = true;

    // On X11 a quit made in the call chain that a nested modal loop has just
    // left stays unseen until some later event wakes the loop. The timer
    // thread's message is such an event, so the quit made from it ends the
    // loop at once.
    juce::Timer::callAfterDelay (1, [] { juce::JUCEApplicationBase::quit(); });
}

bool quitIfConfirmed()
{
    const auto wasUp = std::exchange (quitQuestionUp, true);
    const auto confirmed = application::FileDiscardChecker().check() == 0;
    quitQuestionUp = wasUp;

    if (! confirmed || ! midi::midiDeviceScanIdle)
        return false;

    quitApplication();
    return true;
}

bool isQuitQuestionUp()
{
    return quitQuestionUp;
}

bool isQuitUnderWay()
{
    return recorder != nullptr ? recorder->getNumQuitRequests() > 0 : quitMade;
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
