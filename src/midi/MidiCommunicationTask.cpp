/*
 * Carries one request and its reply wait. The transport's receive thread copies each complete
 * SysEx message into the queue and reports the end or failure of a send to it. The job thread
 * calls send, which resets the queue and the send allowance, and then polls the queue in
 * waitForReply until it finds an accepted kind, times out or sees a failure.
 */
#include "midi/MidiCommunicationTask.h"

#include "midi/CWQVMidi.h"
#include "midi/MidiMessageAnalyzer.h"

#include <algorithm>

namespace zarnet_midi
{
MidiCommunicationTask::MidiCommunicationTask(CWQVMidi& midiTransport, int32_t midiChannel, ReplyWaitClock& waitClock)
    : channel(midiChannel),
      transport(midiTransport),
      clock(waitClock)
{
}

MidiCommunicationTask::~MidiCommunicationTask()
{
    leaveTransport();
}

void MidiCommunicationTask::joinTransport()
{
    if (! listening)
    {
        transport.AddListener(this);
        listening = true;
    }
}

void MidiCommunicationTask::leaveTransport()
{
    if (listening)
    {
        transport.RemoveListener(this);
        listening = false;
    }
}

void MidiCommunicationTask::ReceiveSysExMessage(CWQVMidi*, const CWQVMidiMessage& message)
{
    queue.push(message);
}

void MidiCommunicationTask::SendComplete(CWQVMidi*, int)
{
    queue.markSent();
}

void MidiCommunicationTask::SendFailed(CWQVMidi*, int)
{
    queue.markFailed();
}

AnalyzedInformation MidiCommunicationTask::waitForReply(const std::vector<MessageKind>& kinds, uint32_t timeoutMs)
{
    const uint32_t sendStart = clock.getMillisecondCounter();
    uint32_t start = sendStart;
    bool sent = false;

    for (;;)
    {
        if (queue.hasFailed())
            return AnalyzedInformation::getDefault();

        CWQVMidiMessage message;
        if (queue.pop(message))
        {
            auto information = MidiMessageAnalyzer().analyze(message);
            if (std::find(kinds.begin(), kinds.end(), information.getKind()) != kinds.end())
                return information;

            // A message of another kind has been taken off the queue and is dropped.
            continue;
        }

        const uint32_t now = clock.getMillisecondCounter();

        // While the driver still sends, the time-out has not begun; the wait lasts at most until
        // the allowance ends, plus 1 ms so that now - sendStart then exceeds it.
        if (! sent && queue.isSending() && now - sendStart <= sendAllowanceMs)
        {
            clock.waitForMessage(queue, sendAllowanceMs - (now - sendStart) + 1);
            continue;
        }

        if (! sent)
        {
            sent = true;
            // A 300-byte request gets 300 * 1000 / 3125 = 96 ms; if it is still sending after
            // that, the time-out counts from sendStart + 96 rather than from now.
            start = queue.isSending() ? sendStart + sendAllowanceMs : now;
        }

        // Unsigned subtraction keeps elapsed right when the millisecond counter wraps.
        const uint32_t elapsed = now - start;
        if (elapsed > timeoutMs)
            return AnalyzedInformation::getDefault();

        clock.waitForMessage(queue, timeoutMs - elapsed + 1);
    }
}

void MidiCommunicationTask::send(const juce::MemoryBlock& message)
{
    // Replies are not matched to requests: one left over from an earlier
    // request (a doubled or a late reply) would pass for this one's answer.
    queue.beginSending();
    sendAllowanceMs = static_cast<uint32_t>(message.getSize() * 1000 / slowestBytesPerSecond);

    if (! transport.Send(CWQVMidiMessage(static_cast<const unsigned char*>(message.getData()),
                                         static_cast<unsigned int>(message.getSize()))))
        queue.markFailed();
}

bool MidiCommunicationTask::sendFailed() const
{
    return queue.hasFailed();
}
}
