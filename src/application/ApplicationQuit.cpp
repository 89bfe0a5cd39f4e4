#include "application/ApplicationQuit.h"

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
