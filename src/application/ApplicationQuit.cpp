/*
 * Holds the quit path shared by the menu, the close button and tests. While a QuitRequestRecorder
 * exists, quitApplication only counts its calls, and isQuitUnderWay reads that count instead of
 * the message manager's stop flag.
 */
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
}

void quitApplication()
{
    if (recorder != nullptr)
    {
        ++recorder->numQuitRequests;
        return;
    }

    juce::JUCEApplicationBase::quit();
}

bool quitIfConfirmed()
{
    // The flag stays set while the check runs, so a desktop quit arriving meanwhile sees the
    // question up. Restoring the earlier value keeps nested calls right.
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
    if (recorder != nullptr)
        return recorder->getNumQuitRequests() > 0;

    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    return messageManager != nullptr && messageManager->hasStopMessageBeenSent();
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
