/*
 * Wraps one user unit read from a file: the constructor asks buildUserUnitBinary for the full
 * binary and keeps either that binary or the builder's message. Platform and module are both read
 * from the first 16-bit little-endian word of the binary, which is the target field.
 */
#include "data/UserUnitData.h"

#include "file/UserUnitBinary.h"

#include <string>

namespace zarnet_data
{
UserUnitData::UserUnitData()
    : message("Uninitialized data.")
{
}

UserUnitData::UserUnitData(const UserUnitHeader& header, const juce::MemoryBlock& payload)
{
    size_t binarySize = 0;
    std::string builderMessage;
    auto binary = buildUserUnitBinary(header, static_cast<const uint8_t*>(payload.getData()),
                                      payload.getSize(), binarySize, builderMessage);
    // A null result means the build failed, so the binary stays empty and only the message is
    // kept.
    if (binary != nullptr)
        unitBinary.replaceAll(binary.get(), binarySize);
    else
        // Bytes of the manifest that are not UTF-8 show as U+FFFD.
        message = juce::String::fromUTF8(builderMessage.data(), static_cast<int>(builderMessage.size()));
}

int32_t UserUnitData::getPlatform() const
{
    // Fewer than two bytes hold no target word.
    if (unitBinary.getSize() < sizeof(uint16_t))
        return 0;

    // Shifted left by 8 bits, a platform code of 3 gives 768, or 0x300.
    return getUserUnitTargetPlatform(juce::ByteOrder::littleEndianShort(unitBinary.getData())) << 8;
}

int32_t UserUnitData::getModule() const
{
    if (unitBinary.getSize() < sizeof(uint16_t))
        return -1;

    return getUserUnitTargetModule(juce::ByteOrder::littleEndianShort(unitBinary.getData()));
}
}
