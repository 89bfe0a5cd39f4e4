#pragma once

#include "support/SimulatedDevice.h"

#include <cstdint>
#include <vector>

namespace pelto_test
{
// The 32-byte slot header of a unit binary, a slot record or a simulated
// device slot, for comparing what the list shows with what the device holds.
inline std::vector<uint8_t> headerOf(const std::vector<uint8_t>& unitBinary)
{
    return std::vector<uint8_t>(unitBinary.begin(), unitBinary.begin() + 32);
}

template <class Record>
std::vector<uint8_t> headerOf(const Record& record)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record.getSlotHeader());
    return std::vector<uint8_t>(bytes, bytes + 32);
}

inline std::vector<uint8_t> headerOf(const DeviceSlot& slot)
{
    return std::vector<uint8_t>(slot.header.begin(), slot.header.end());
}
}
