#pragma once

#include <cstdint>

namespace zarnet_midi
{
// What a message from the device turned out to be.
enum class MessageKind : int32_t
{
    BrokenMessage = 0,       // a slot header reply of neither valid length
    NoInformation = 1,       // not recognised, or no reply in time
    DeviceInquiryReply = 3,
    Reply47 = 4,
    Reply48 = 5,
    UserSlotHeaderReply = 6,
    UserDataDump = 7,
    Reply26 = 9,
    Ack = 10,
    Nak = 11,
    UserCommError = 14       // the device cannot process a user content request
};
}
