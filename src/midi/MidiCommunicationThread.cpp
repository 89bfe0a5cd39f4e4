/*
 * Runs a process's job on its own thread and reports the job's end on the message thread through
 * an async update.
 */
#include "midi/MidiCommunicationThread.h"

#include "midi/MidiCommunicationProcess.h"

namespace midi
{
MidiCommunicationThread::MidiCommunicationThread(MidiCommunicationProcess& communicationProcess)
    : juce::Thread("MidiCommunicationThread"),
      process(communicationProcess)
{
}

MidiCommunicationThread::~MidiCommunicationThread()
{
    stopThread(-1);
    cancelPendingUpdate();

    // The process outlives this thread; it must not keep pointing at it.
    process.setThread(nullptr);
}

void MidiCommunicationThread::run()
{
    process.setThread(this);
    // The result is stored before the update is asked for, so listeners that read getResult see
    // it.
    result.store(process.run());
    triggerAsyncUpdate();
}

void MidiCommunicationThread::handleAsyncUpdate()
{
    callListeners([](MidiCommunicationThreadListener& listener) { listener.communicationThreadFinished(); });
}
}
