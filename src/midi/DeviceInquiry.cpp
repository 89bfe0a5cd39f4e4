/*
 * Runs the universal device inquiry as one task: it sends the request, waits for an identity
 * reply, checks the reply's maker byte and family id against the device manager's, and takes the
 * channel from it.
 */
#include "midi/DeviceInquiry.h"

#include "midi/MidiDeviceManager.h"
#include "midi/SysExGenerator.h"

namespace zarnet_midi
{
DeviceInquiry::DeviceInquiry(CWQVMidi& transport, ReplyWaitClock& clock)
    : MidiCommunicationTask(transport, 0, clock)
{
    joinTransport();
}

DeviceInquiry::~DeviceInquiry()
{
    leaveTransport();
}

MidiCommunicationResult DeviceInquiry::execute()
{
    send(SysExGenerator(0).createDeviceInquiry());

    const auto reply = waitForReply({ MessageKind::DeviceInquiryReply }, timeoutMs);
    // A failed send also ends the wait with the default information, so it is told apart here
    // before the kind check would report it as a time-out.
    if (sendFailed())
        return MidiCommunicationErrorReceiveWriteError;

    if (reply.getKind() != MessageKind::DeviceInquiryReply)
        return MidiCommunicationErrorTimeout;

    // An identity reply always holds its whole 15 bytes.
    const auto* bytes = static_cast<const uint8_t*>(reply.getData().getData());
    // Low byte first: bytes 0x13 and 0x01 give 0x13 + 256 = 275.
    const int familyId = bytes[6] + bytes[7] * 256;
    if (bytes[5] != 0x42 || familyId != midi::MidiDeviceManager::getInstance()->deviceFamilyId)
        return MidiCommunicationErrorTargetDevice;

    channel = bytes[2] & 0x0F;
    return MidiCommunicationNoError;
}
}
