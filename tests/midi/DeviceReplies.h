#pragma once

#include "support/SevenInEight.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

// Replies of the device, built byte by byte for the tests of the reply
// analysis and the tasks.
namespace pelto_test::replies
{
using Bytes = std::vector<uint8_t>;

inline Bytes concatenate(const Bytes& first, const Bytes& second)
{
    Bytes whole(first.size() + second.size());
    std::copy(first.begin(), first.end(), whole.begin());
    std::copy(second.begin(), second.end(), whole.begin() + static_cast<std::ptrdiff_t>(first.size()));
    return whole;
}

// F0 42 30 00 01 57 function, then rest (by default the closing F7).
inline Bytes maker(uint8_t function, const Bytes& rest = { 0xF7 })
{
    return concatenate({ 0xF0, 0x42, 0x30, 0x00, 0x01, 0x57, function }, rest);
}

inline Bytes identityReply(uint8_t deviceId, uint8_t makerId = 0x42, uint8_t familyLow = 0x57, uint8_t familyHigh = 0x01)
{
    return { 0xF0, 0x7E, deviceId, 0x06, 0x02, makerId, familyLow, familyHigh, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0xF7 };
}

// A slot header of the module whose bytes have their top bits set where
// the name and ids allow, so that unpacking matters.
inline Bytes slotHeader(uint8_t module, const char* name = "Ribbon")
{
    Bytes header(32, 0);
    header[0] = module;
    header[1] = 0x03;
    for (size_t i = 2; i < 18; ++i)
        header[i] = static_cast<uint8_t>(0x80 + i * 5);
    std::memcpy(header.data() + 18, name, std::min<size_t>(std::strlen(name), 13));
    return header;
}

// The 48-byte slot header reply.
inline Bytes headerReply(const Bytes& header)
{
    return concatenate(maker(0x49, { 0x04, 0x00, 0x00 }), concatenate(SevenInEight::pack(header), { 0xF7 }));
}

inline Bytes emptyHeaderReply()
{
    return maker(0x49, { 0x04, 0x00, 0xF7 });
}
}
