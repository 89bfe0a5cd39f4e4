#pragma once

#include "data/ListenerHolder.h"
#include "midi/MidiCommunicationProcessObserver.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>

namespace midi
{
class MidiCommunicationThread;

// One communication job. It runs on a worker thread and publishes its
// progress, a status and a detail text there; observers hear of changes on
// the message thread.
class MidiCommunicationProcess : public ListenerHolder<MidiCommunicationProcessObserver>,
                                 public juce::AsyncUpdater
{
public:
    MidiCommunicationProcess() = default;
    ~MidiCommunicationProcess() override;

    // Runs the job on the calling worker thread; the result code.
    virtual int32_t run() = 0;
    virtual bool isSucceeded(int32_t result) const = 0;
    virtual juce::String getTitle() const = 0;

    void handleAsyncUpdate() override;

    // For the dialog, on the message thread.
    float getProgress() const { return progress.load(); }
    juce::String getStatusMessage() const;
    juce::String getDetailMessage() const;

    // For the job, on its thread.
    void setProgress(float value);
    void setStatusMessage(const juce::String& text);
    void setDetailMessage(const juce::String& text);
    // True once the thread running the job has been told to exit.
    bool threadShouldExit() const;

    // The thread that runs the job; set by that thread when it starts.
    void setThread(MidiCommunicationThread* thread);

protected:
    // What every job does first: progress 0, its status text, no detail.
    void begin(const juce::String& statusText);
    // Ends the job with a failed request's result and its texts.
    int32_t fail(int32_t result);
    // True when the job is to stop; the status then reads "Canceled." and
    // the detail stays.
    bool stopIfCanceled();

private:
    std::atomic<float> progress { 0.0f };
    juce::CriticalSection lock;
    juce::String status;
    juce::String detail;
    std::atomic<MidiCommunicationThread*> thread { nullptr };

    JUCE_DECLARE_NON_COPYABLE(MidiCommunicationProcess)
};
}
