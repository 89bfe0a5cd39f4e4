#pragma once

#include "data/ListenerHolder.h"
#include "midi/MidiCommunicationThreadListener.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>

namespace midi
{
class MidiCommunicationProcess;

// Runs one communication job on the thread "MidiCommunicationThread" and
// tells its listeners on the message thread when the job has ended.
class MidiCommunicationThread : public juce::Thread,
                                public ListenerHolder<MidiCommunicationThreadListener>,
                                public juce::AsyncUpdater
{
public:
    // The process must outlive the thread.
    explicit MidiCommunicationThread(MidiCommunicationProcess& process);
    // Waits for a job still running to end, so that it never reports to a
    // destroyed thread.
    ~MidiCommunicationThread() override;

    // The listeners of this class, not juce::Thread's own.
    using ListenerHolder<MidiCommunicationThreadListener>::addListener;
    using ListenerHolder<MidiCommunicationThreadListener>::removeListener;

    void run() override;
    void handleAsyncUpdate() override;

    // The job's result code, once the listeners have been told.
    int32_t getResult() const { return result.load(); }

private:
    MidiCommunicationProcess& process;
    std::atomic<int32_t> result { 0 };

    JUCE_DECLARE_NON_COPYABLE(MidiCommunicationThread)
};
}
