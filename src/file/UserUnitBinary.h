#pragma once

#include "file/UserUnitHeader.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Joins header and payload into a unit binary: the header with the payload
// size at offset 1020, the payload, then 132 zero bytes. On success returns
// the buffer and sets binarySize to payloadSize + 1156, leaving message as it
// was; on failure returns nullptr, leaves binarySize untouched and sets message.
std::unique_ptr<uint8_t[]> buildUserUnitBinary(const UserUnitHeader& header,
                                               const uint8_t* payload,
                                               size_t payloadSize,
                                               size_t& binarySize,
                                               std::string& message);
