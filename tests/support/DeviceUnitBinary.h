#pragma once

#include "support/SimulatedDevice.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace pelto_test
{
// A unit binary the device accepts: a header with the name (at most 13
// characters), the payload with the module's magic and 132 zero bytes. The
// payload bytes follow the name, so that units of other names differ.
inline std::vector<uint8_t> makeUnitBinary(DeviceBank bank, const char* name, size_t payloadSize = 64)
{
    static const char* const magics[] = { "", "UMOD", "UDEL", "UREV", "UOSC" };
    const auto module = static_cast<int>(bank);

    std::vector<uint8_t> binary(1024 + payloadSize + 132, 0);
    binary[0] = static_cast<uint8_t>(module);
    binary[1] = 3;
    std::memcpy(binary.data() + 18, name, std::min<size_t>(std::strlen(name), 13));
    for (int i = 0; i < 4; ++i)
        binary[1020 + static_cast<size_t>(i)] = static_cast<uint8_t>(payloadSize >> (8 * i));
    std::memcpy(binary.data() + 1024, magics[module], 4);
    for (size_t i = 4; i < payloadSize; ++i)
        binary[1024 + i] = static_cast<uint8_t>(i * 29 + static_cast<size_t>(name[0]));
    return binary;
}
}
