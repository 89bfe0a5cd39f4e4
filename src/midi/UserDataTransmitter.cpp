/*
 * Sends clear, swap and dump requests for one bank's slots and turns each device answer into a
 * communication result. Each public call builds its message through the bank's member-function
 * pointer in SysExBankMessages and hands it to request. request sends it and waits up to timeoutMs
 * for an acknowledgement, a refusal, a user communication error or a broken message. The
 * transmitter joins the transport when it is constructed and leaves it when it is destroyed.
 */
#include "midi/UserDataTransmitter.h"

#include "midi/SysExBankMessages.h"

namespace zarnet_midi
{
template <class Record>
UserDataTransmitter<Record>::UserDataTransmitter(CWQVMidi& transport, int32_t midiChannel, ReplyWaitClock& clock)
    : MidiCommunicationTask(transport, midiChannel, clock)
{
    joinTransport();
}

template <class Record>
UserDataTransmitter<Record>::~UserDataTransmitter()
{
    leaveTransport();
}

template <class Record>
MidiCommunicationResult UserDataTransmitter<Record>::clearSlot(const int32_t& slot)
{
    return request((SysExGenerator(channel).*SysExBankMessages<Record>::clear)(slot));
}

template <class Record>
MidiCommunicationResult UserDataTransmitter<Record>::swapSlots(const int32_t& deviceSlot, const int32_t& targetSlot)
{
    return request((SysExGenerator(channel).*SysExBankMessages<Record>::swap)(deviceSlot, targetSlot));
}

template <class Record>
MidiCommunicationResult UserDataTransmitter<Record>::dumpSlot(const int32_t& slot, const Record& record)
{
    return request((SysExGenerator(channel).*SysExBankMessages<Record>::dump)(slot, record));
}

template <class Record>
MidiCommunicationResult UserDataTransmitter<Record>::request(const juce::MemoryBlock& message)
{
    send(message);

    const auto reply = waitForReply({ MessageKind::BrokenMessage, MessageKind::Ack, MessageKind::Nak,
                                      MessageKind::UserCommError },
                                    timeoutMs);
    // A failed write is checked before the reply kind, so it is never reported as acknowledged or
    // timed out.
    if (sendFailed())
        return MidiCommunicationErrorReceiveWriteError;

    switch (reply.getKind())
    {
        case MessageKind::Ack:           return MidiCommunicationNoError;
        case MessageKind::Nak:           return MidiCommunicationErrorReceiveNakOnReceive;
        case MessageKind::UserCommError: return MidiCommunicationErrorReceiveUserCommErr;
        case MessageKind::BrokenMessage: return MidiCommunicationErrorMessageBroken;
        // No matching reply within timeoutMs lands here, so a time-out does not say whether the
        // device acted on the request.
        default:                         return MidiCommunicationErrorTimeout;
    }
}

// One instantiation per bank, matching the extern declarations in the header.
template class UserDataTransmitter<zarnet_data::UserOscData>;
template class UserDataTransmitter<zarnet_data::UserModFXData>;
template class UserDataTransmitter<zarnet_data::UserDelFXData>;
template class UserDataTransmitter<zarnet_data::UserRevFXData>;
}
