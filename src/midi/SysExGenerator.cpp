/*
 * Builds each outgoing message as a MemoryBlock. Every maker message starts with the 9-byte header
 * from writeMakerHeader: F0, maker id, 0x30 with the channel, a zero, two family id bytes,
 * function code, module code and slot. The header is followed by F7 alone (header request, clear),
 * by the target slot and F7 (swap), or by the 7-in-8 packed body and F7 (dump). encode7Bit and
 * get7BitEncodedSize are also what the analyzer uses to size and unpack replies.
 */
#include "midi/SysExGenerator.h"

#include "midi/MidiDeviceManager.h"

#include <cstring>

namespace zarnet_midi
{
namespace
{
constexpr uint8_t sysExStart = 0xF0;
constexpr uint8_t sysExEnd = 0xF7;
constexpr uint8_t makerChannelMessage = 0x30;

constexpr uint8_t functionSlotHeaderRequest = 0x19;
constexpr uint8_t functionClearSlot = 0x1B;
constexpr uint8_t functionSwapSlots = 0x1E;
constexpr uint8_t functionDataDump = 0x4A;

// Size word and zero word ahead of the unit binary in a dump.
constexpr size_t dumpBodyPrefixSize = 8;

constexpr size_t groupSize = 7;

// Keeps the low seven bits: slot 130 becomes 2.
uint8_t sevenBits(int32_t value)
{
    return static_cast<uint8_t>(value & 0x7F);
}

// Least significant byte first: 0x0123 is written as 23 01 00 00.
void writeLittleEndian32(uint8_t* out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(value >> (8 * i));
}
}

// The family id is read once here, so a generator keeps the id the device manager had at its
// construction.
SysExGenerator::SysExGenerator(int32_t midiChannel)
    : channel(midiChannel),
      makerId(0x42)
{
    const int familyId = midi::MidiDeviceManager::getInstance()->deviceFamilyId;
    // Family id 300 (0x12C) splits into high 0x01 and low 0x2C; bits above the fourteenth are
    // lost.
    familyIdHigh = sevenBits(familyId >> 8);
    familyIdLow = sevenBits(familyId);
}

juce::MemoryBlock SysExGenerator::createDeviceInquiry() const
{
    // A fixed message: the channel and family id play no part in it.
    static constexpr uint8_t inquiry[] = { 0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7 };
    return juce::MemoryBlock(inquiry, sizeof(inquiry));
}

juce::MemoryBlock SysExGenerator::createUserOscSlotHeaderRequest(const int32_t& slot) const
{
    return createSlotMessage(functionSlotHeaderRequest, kUserUnitModuleOsc, slot);
}

juce::MemoryBlock SysExGenerator::createUserModFXSlotHeaderRequest(const int32_t& slot) const
{
    return createSlotMessage(functionSlotHeaderRequest, kUserUnitModuleModFX, slot);
}

juce::MemoryBlock SysExGenerator::createUserDelFXSlotHeaderRequest(const int32_t& slot) const
{
    return createSlotMessage(functionSlotHeaderRequest, kUserUnitModuleDelFX, slot);
}

juce::MemoryBlock SysExGenerator::createUserRevFXSlotHeaderRequest(const int32_t& slot) const
{
    return createSlotMessage(functionSlotHeaderRequest, kUserUnitModuleRevFX, slot);
}

juce::MemoryBlock SysExGenerator::createClearUserOscSlot(const int32_t& slot) const
{
    return createSlotMessage(functionClearSlot, kUserUnitModuleOsc, slot);
}

juce::MemoryBlock SysExGenerator::createClearUserModFXSlot(const int32_t& slot) const
{
    return createSlotMessage(functionClearSlot, kUserUnitModuleModFX, slot);
}

juce::MemoryBlock SysExGenerator::createClearUserDelFXSlot(const int32_t& slot) const
{
    return createSlotMessage(functionClearSlot, kUserUnitModuleDelFX, slot);
}

juce::MemoryBlock SysExGenerator::createClearUserRevFXSlot(const int32_t& slot) const
{
    return createSlotMessage(functionClearSlot, kUserUnitModuleRevFX, slot);
}

juce::MemoryBlock SysExGenerator::createSwapUserOscSlots(const int32_t& deviceSlot, const int32_t& targetSlot) const
{
    return createSwap(kUserUnitModuleOsc, deviceSlot, targetSlot);
}

juce::MemoryBlock SysExGenerator::createSwapUserModFXSlots(const int32_t& deviceSlot, const int32_t& targetSlot) const
{
    return createSwap(kUserUnitModuleModFX, deviceSlot, targetSlot);
}

juce::MemoryBlock SysExGenerator::createSwapUserDelFXSlots(const int32_t& deviceSlot, const int32_t& targetSlot) const
{
    return createSwap(kUserUnitModuleDelFX, deviceSlot, targetSlot);
}

juce::MemoryBlock SysExGenerator::createSwapUserRevFXSlots(const int32_t& deviceSlot, const int32_t& targetSlot) const
{
    return createSwap(kUserUnitModuleRevFX, deviceSlot, targetSlot);
}

juce::MemoryBlock SysExGenerator::createUserOscDataDump(const int32_t& slot, const zarnet_data::UserOscData& data) const
{
    return createDataDump(kUserUnitModuleOsc, slot, data.getUnitBinary());
}

juce::MemoryBlock SysExGenerator::createUserModFXDataDump(const int32_t& slot, const zarnet_data::UserModFXData& data) const
{
    return createDataDump(kUserUnitModuleModFX, slot, data.getUnitBinary());
}

juce::MemoryBlock SysExGenerator::createUserDelFXDataDump(const int32_t& slot, const zarnet_data::UserDelFXData& data) const
{
    return createDataDump(kUserUnitModuleDelFX, slot, data.getUnitBinary());
}

juce::MemoryBlock SysExGenerator::createUserRevFXDataDump(const int32_t& slot, const zarnet_data::UserRevFXData& data) const
{
    return createDataDump(kUserUnitModuleRevFX, slot, data.getUnitBinary());
}

size_t SysExGenerator::get7BitEncodedSize(size_t n)
{
    // For n = 8: one full group gives 8 bytes, and the 1 byte left over plus its leading byte
    // gives 2, so 10. For n = 7 the result is 8, and for n = 0 it is 0.
    const size_t rest = n % groupSize;
    return (n / groupSize) * 8 + (rest != 0 ? rest + 1 : 0);
}

void SysExGenerator::encode7Bit(uint8_t* out, const uint8_t* in, size_t n)
{
    for (size_t start = 0; start < n; start += groupSize)
    {
        const size_t count = juce::jmin(groupSize, n - start);
        // The leading byte's place is reserved and cleared first, then filled while the group's
        // bytes are copied after it.
        uint8_t& leading = *out++;
        leading = 0;

        for (size_t k = 0; k < count; ++k)
        {
            const uint8_t byte = in[start + k];
            // Byte k's top bit goes to bit k of the leading byte. The group 0x80, 0x01 becomes
            // 0x01, 0x00, 0x01.
            leading |= static_cast<uint8_t>((byte >> 7) << k);
            *out++ = static_cast<uint8_t>(byte & 0x7F);
        }
    }
}

juce::MemoryBlock SysExGenerator::createSlotMessage(uint8_t functionCode, int32_t moduleCode, int32_t slot) const
{
    // 9 header bytes plus F7 make 10 bytes; every byte is written, so the block needs no zeroing.
    juce::MemoryBlock message(makerHeaderSize + 1);
    auto* bytes = static_cast<uint8_t*>(message.getData());
    writeMakerHeader(bytes, functionCode, moduleCode, slot);
    bytes[makerHeaderSize] = sysExEnd;
    return message;
}

juce::MemoryBlock SysExGenerator::createSwap(int32_t moduleCode, int32_t deviceSlot, int32_t targetSlot) const
{
    // 11 bytes: the target slot sits at index 9, just before F7.
    juce::MemoryBlock message(makerHeaderSize + 2);
    auto* bytes = static_cast<uint8_t*>(message.getData());
    writeMakerHeader(bytes, functionSwapSlots, moduleCode, deviceSlot);
    bytes[makerHeaderSize] = sevenBits(targetSlot);
    bytes[makerHeaderSize + 1] = sysExEnd;
    return message;
}

juce::MemoryBlock SysExGenerator::createDataDump(int32_t moduleCode, int32_t slot, const juce::MemoryBlock& unitBinary) const
{
    const size_t bodySize = dumpBodyPrefixSize + unitBinary.getSize();
    // The true argument zero-fills the body, which gives the zero word at bytes 4 to 7 without a
    // write.
    juce::HeapBlock<uint8_t> body(bodySize, true);
    writeLittleEndian32(body.get(), static_cast<uint32_t>(unitBinary.getSize()));
    // With an empty binary the body is just the 8-byte prefix with size 0; it packs into 10 bytes,
    // giving a 20-byte message.
    if (! unitBinary.isEmpty())
        std::memcpy(body.get() + dumpBodyPrefixSize, unitBinary.getData(), unitBinary.getSize());

    const size_t packedSize = get7BitEncodedSize(bodySize);
    juce::MemoryBlock message(makerHeaderSize + packedSize + 1);
    auto* bytes = static_cast<uint8_t*>(message.getData());
    writeMakerHeader(bytes, functionDataDump, moduleCode, slot);
    // The packed body starts right after the header, at offset 9, and F7 follows its last byte.
    encode7Bit(bytes + makerHeaderSize, body.get(), bodySize);
    bytes[makerHeaderSize + packedSize] = sysExEnd;
    return message;
}

void SysExGenerator::writeMakerHeader(uint8_t* out, uint8_t functionCode, int32_t moduleCode, int32_t slot) const
{
    out[0] = sysExStart;
    out[1] = makerId;
    // Only the channel's low four bits are kept: channel 17 gives 0x31.
    out[2] = static_cast<uint8_t>(makerChannelMessage | (channel & 0x0F));
    out[3] = 0x00;
    out[4] = familyIdHigh;
    out[5] = familyIdLow;
    out[6] = functionCode;
    // The module code is cast to a byte without masking it to seven bits, unlike the slot below.
    out[7] = static_cast<uint8_t>(moduleCode);
    out[8] = sevenBits(slot);
}
}
