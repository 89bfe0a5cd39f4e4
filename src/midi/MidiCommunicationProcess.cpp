/*
 * Holds a job's progress, status and detail for the dialog. The job thread writes them, each write
 * asks for an asynchronous update, and observers read the current values on the message thread.
 * Several writes made before the update runs give a single notice.
 */
#include "midi/MidiCommunicationProcess.h"

#include "midi/MidiCommunicationResult.h"
#include "midi/MidiCommunicationThread.h"

namespace midi
{
MidiCommunicationProcess::~MidiCommunicationProcess()
{
    // Without this, a pending update could call handleAsyncUpdate on a destroyed object.
    cancelPendingUpdate();
}

void MidiCommunicationProcess::handleAsyncUpdate()
{
    callListeners([](MidiCommunicationProcessObserver& observer) { observer.communicationProcessChanged(); });
}

juce::String MidiCommunicationProcess::getStatusMessage() const
{
    const juce::ScopedLock guard(lock);
    return status;
}

juce::String MidiCommunicationProcess::getDetailMessage() const
{
    const juce::ScopedLock guard(lock);
    return detail;
}

void MidiCommunicationProcess::setProgress(float value)
{
    // Stored atomically without the lock, which only the strings need.
    progress.store(value);
    triggerAsyncUpdate();
}

void MidiCommunicationProcess::setStatusMessage(const juce::String& text)
{
    const juce::ScopedLock guard(lock);
    status = text;
    triggerAsyncUpdate();
}

void MidiCommunicationProcess::setDetailMessage(const juce::String& text)
{
    const juce::ScopedLock guard(lock);
    detail = text;
    triggerAsyncUpdate();
}

bool MidiCommunicationProcess::threadShouldExit() const
{
    const auto* running = thread.load();
    // With no thread set yet, or one already cleared by the thread's destructor, this reads as not
    // canceled.
    return running != nullptr && running->threadShouldExit();
}

void MidiCommunicationProcess::setThread(MidiCommunicationThread* runningThread)
{
    thread.store(runningThread);
}

void MidiCommunicationProcess::begin(const juce::String& statusText)
{
    setProgress(0.0f);
    setStatusMessage(statusText);
    setDetailMessage({});
}

int32_t MidiCommunicationProcess::fail(int32_t result)
{
    setStatusMessage(zarnet_midi::getMidiCommunicationMessage(result));
    setDetailMessage(zarnet_midi::getMidiCommunicationDetail(result));
    // Returned so that a job can end with return fail(result).
    return result;
}

bool MidiCommunicationProcess::stopIfCanceled()
{
    if (! threadShouldExit())
        return false;

    setStatusMessage(zarnet_midi::getMidiCommunicationMessage(zarnet_midi::MidiCommunicationCanceled));
    return true;
}
}
