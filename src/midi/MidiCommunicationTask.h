#pragma once

#include "midi/AnalyzedInformation.h"
#include "midi/CWQVMidiListener.h"
#include "midi/MessageKind.h"
#include "midi/MidiMessageQueue.h"
#include "midi/ReplyWaitClock.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

class CWQVMidi;

namespace zarnet_midi
{
// One request to the device and the wait for its reply. A task keeps a copy
// of every complete SysEx message the transport receives while it listens,
// whoever it is for; the wait takes the first one of an accepted kind. What
// was queued when a request goes out is dropped: it cannot be its answer.
//
// The most derived class joins the transport at the end of its constructor
// and leaves it at the start of its destructor, so that the receive thread
// never calls into an object whose type is still changing.
class MidiCommunicationTask : public CWQVMidiListener
{
public:
    ~MidiCommunicationTask() override;

    void ReceiveShortMessage(CWQVMidi*, const CWQVMidiMessage&) override {}
    void ReceiveSysExMessage(CWQVMidi*, const CWQVMidiMessage& message) override;

    // The first queued message of one of the kinds, or a copy of the default
    // information once more than timeoutMs have passed.
    AnalyzedInformation waitForReply(const std::vector<MessageKind>& kinds, uint32_t timeoutMs);

protected:
    MidiCommunicationTask(CWQVMidi& transport, int32_t channel, ReplyWaitClock& clock);

    void joinTransport();
    void leaveTransport();

    // Drops the queued messages and sends one message; a failed send shows
    // as the reply's time-out.
    void send(const juce::MemoryBlock& message);

    int32_t channel;

private:
    midi::MidiMessageQueue queue;
    CWQVMidi& transport;
    ReplyWaitClock& clock;
    bool listening = false;

    JUCE_DECLARE_NON_COPYABLE(MidiCommunicationTask)
};
}
