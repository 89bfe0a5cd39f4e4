/*
 * Reads one slot header at a time from the device, for each of the four bank record types. A
 * request built by the bank's header message goes out, the reply is awaited for up to timeoutMs,
 * and its kind is turned into a communication result. The receiver joins the transport when it is
 * constructed and leaves it when it is destroyed.
 */
#include "midi/UserDataReceiver.h"

#include "midi/SysExBankMessages.h"

namespace zarnet_midi
{
template <class Record>
UserDataReceiver<Record>::UserDataReceiver(CWQVMidi& transport, int32_t midiChannel, ReplyWaitClock& clock)
    : MidiCommunicationTask(transport, midiChannel, clock)
{
    joinTransport();
}

template <class Record>
UserDataReceiver<Record>::~UserDataReceiver()
{
    leaveTransport();
}

template <class Record>
MidiCommunicationResult UserDataReceiver<Record>::requestSlotHeader(const int32_t& slot)
{
    // The member-function pointer in SysExBankMessages picks this bank's header request from the
    // generator bound to the channel.
    send((SysExGenerator(channel).*SysExBankMessages<Record>::headerRequest)(slot));

    const auto reply = waitForReply({ MessageKind::BrokenMessage, MessageKind::UserSlotHeaderReply, MessageKind::Nak,
                                      MessageKind::UserCommError },
                                    timeoutMs);
    // A failed write is reported first, even when a reply of an expected kind came back.
    if (sendFailed())
        return MidiCommunicationErrorReceiveWriteError;

    switch (reply.getKind())
    {
        case MessageKind::BrokenMessage: return MidiCommunicationErrorMessageBroken;
        case MessageKind::Nak:           return MidiCommunicationErrorReceiveNakOnReceive;
        case MessageKind::UserCommError: return MidiCommunicationErrorReceiveUserCommErr;
        case MessageKind::UserSlotHeaderReply: break;
        // Any other kind, including no reply within timeoutMs, counts as a time-out.
        default:                         return MidiCommunicationErrorTimeout;
    }

    // The record is built from a raw pointer into the reply, so a payload shorter than a header
    // counts as broken and is not read.
    if (reply.getData().getSize() < kUserSlotHeaderSize)
        return MidiCommunicationErrorMessageBroken;

    slotData = Record(slot, static_cast<const uint8_t*>(reply.getData().getData()));
    return MidiCommunicationNoError;
}

// One explicit instantiation per bank, matching the extern declarations in the header.
template class UserDataReceiver<zarnet_data::UserOscData>;
template class UserDataReceiver<zarnet_data::UserModFXData>;
template class UserDataReceiver<zarnet_data::UserDelFXData>;
template class UserDataReceiver<zarnet_data::UserRevFXData>;
}
