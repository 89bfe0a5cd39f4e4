/*
 * Builds the byte image of a unit binary: the header goes first with its payload size filled in,
 * then the payload, then a zeroed trailer. Before the buffer is handed back, the header as written
 * into it must pass isUserUnitHeaderValid, and the payload's first four bytes must equal the magic
 * of the header's module.
 */
#include "file/UserUnitBinary.h"

#include <cstring>
#include <limits>
#include <new>

std::unique_ptr<uint8_t[]> buildUserUnitBinary(const UserUnitHeader& header,
                                               const uint8_t* payload,
                                               size_t payloadSize,
                                               size_t& binarySize,
                                               std::string& message)
{
    // The size field is 32 bits wide; a payload it cannot describe is never built.
    if (payloadSize > std::numeric_limits<uint32_t>::max())
    {
        message = "Could not allocate temporary payload buffer.";
        return nullptr;
    }

    UserUnitHeader work = header;
    work.payload_size = static_cast<uint32_t>(payloadSize);

    // For a 4000-byte payload this is 5156 bytes: the header at 0, the payload at 1024 and the
    // zero trailer from 5024 to 5155.
    const size_t size = payloadSize + kUserUnitBinaryOverhead;
    std::unique_ptr<uint8_t[]> binary(new (std::nothrow) uint8_t[size]);
    if (binary == nullptr)
    {
        message = "Could not allocate temporary payload buffer.";
        return nullptr;
    }

    std::memcpy(binary.get(), &work, kUserUnitHeaderSize);
    if (payloadSize > 0)
        std::memcpy(binary.get() + kUserUnitHeaderSize, payload, payloadSize);

    UserUnitHeader built;
    // The check reads the header back out of the buffer, so it judges exactly the bytes the caller
    // receives.
    std::memcpy(&built, binary.get(), kUserUnitHeaderSize);
    if (!isUserUnitHeaderValid(built))
    {
        message = "Unit binary header is invalid." + describeUserUnitHeader(built);
        return nullptr;
    }

    const char* magic = getUserUnitPayloadMagic(getUserUnitTargetModule(built.target));
    // A payload shorter than four bytes always fails here, an empty one included, and so does a
    // module code that has no magic.
    if (magic == nullptr || payloadSize < 4
        || std::memcmp(binary.get() + kUserUnitHeaderSize, magic, 4) != 0)
    {
        message = "Binary magic bytes do not match the manifest's declared target module.";
        return nullptr;
    }

    std::memset(binary.get() + kUserUnitHeaderSize + payloadSize, 0, kUserUnitBinaryTrailerSize);
    binarySize = size;
    return binary;
}
