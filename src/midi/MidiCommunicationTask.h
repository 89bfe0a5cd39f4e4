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
// The reply's time-out runs from the transport's done notice, when the
// driver has taken the request's last byte: a long dump may take many
// seconds to leave.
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
    void SendComplete(CWQVMidi*, int bufferLength) override;
    void SendFailed(CWQVMidi*, int bufferLength) override;

    // The first queued message of one of the kinds, or a copy of the default
    // information once more than timeoutMs have passed since the request
    // was sent. A request the driver has not taken within the time it needs
    // at the slowest MIDI rate counts as sent then, so that a device that
    // stops taking bytes cannot hold the wait for ever. A request that could
    // not be sent ends the wait at once with the default information.
    AnalyzedInformation waitForReply(const std::vector<MessageKind>& kinds, uint32_t timeoutMs);

    // A 5-pin MIDI cable's rate; no driver takes a request more slowly.
    static constexpr uint32_t slowestBytesPerSecond = 3125;

protected:
    MidiCommunicationTask(CWQVMidi& transport, int32_t channel, ReplyWaitClock& clock);

    void joinTransport();
    void leaveTransport();

    // Drops the queued messages and sends one message.
    void send(const juce::MemoryBlock& message);

    // The last request could not be sent (the output failed): its wait ended
    // at once, and no answer will come.
    bool sendFailed() const;

    int32_t channel;

private:
    midi::MidiMessageQueue queue;
    CWQVMidi& transport;
    ReplyWaitClock& clock;
    uint32_t sendAllowanceMs = 0;
    bool listening = false;

    JUCE_DECLARE_NON_COPYABLE(MidiCommunicationTask)
};
}
