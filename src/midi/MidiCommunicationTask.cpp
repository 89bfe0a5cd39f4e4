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

AnalyzedInformation MidiCommunicationTask::waitForReply(const std::vector<MessageKind>& kinds, uint32_t timeoutMs)
{
    const uint32_t start = clock.getMillisecondCounter();

    for (;;)
    {
        const uint32_t elapsed = clock.getMillisecondCounter() - start;
        if (elapsed > timeoutMs)
            return AnalyzedInformation::getDefault();

        CWQVMidiMessage message;
        if (! queue.pop(message))
        {
            clock.waitForMessage(queue, timeoutMs - elapsed + 1);
            continue;
        }

        auto information = MidiMessageAnalyzer().analyze(message);
        if (std::find(kinds.begin(), kinds.end(), information.getKind()) != kinds.end())
            return information;
    }
}

void MidiCommunicationTask::send(const juce::MemoryBlock& message)
{
    // Replies are not matched to requests: one left over from an earlier
    // request (a doubled or a late reply) would pass for this one's answer.
    queue.clear();
    transport.Send(CWQVMidiMessage(static_cast<const unsigned char*>(message.getData()),
                                   static_cast<unsigned int>(message.getSize())));
}
}
