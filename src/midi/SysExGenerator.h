#pragma once

#include "data/UserDelFXData.h"
#include "data/UserModFXData.h"
#include "data/UserOscData.h"
#include "data/UserRevFXData.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

namespace zarnet_midi
{
// Builds the messages a job sends to the device, each from its F0 to its F7.
// Maker messages carry the channel's low four bits, the device family id of
// the device manager and slot numbers cut to seven bits; nothing is checked.
class SysExGenerator
{
public:
    explicit SysExGenerator(int32_t channel);
    virtual ~SysExGenerator() = default;

    // F0 7E 7F 06 01 F7, to every device id.
    juce::MemoryBlock createDeviceInquiry() const;

    juce::MemoryBlock createUserOscSlotHeaderRequest(const int32_t& slot) const;
    juce::MemoryBlock createUserModFXSlotHeaderRequest(const int32_t& slot) const;
    juce::MemoryBlock createUserDelFXSlotHeaderRequest(const int32_t& slot) const;
    juce::MemoryBlock createUserRevFXSlotHeaderRequest(const int32_t& slot) const;

    juce::MemoryBlock createClearUserOscSlot(const int32_t& slot) const;
    juce::MemoryBlock createClearUserModFXSlot(const int32_t& slot) const;
    juce::MemoryBlock createClearUserDelFXSlot(const int32_t& slot) const;
    juce::MemoryBlock createClearUserRevFXSlot(const int32_t& slot) const;

    // Moves the unit in deviceSlot to targetSlot; the device exchanges the two.
    juce::MemoryBlock createSwapUserOscSlots(const int32_t& deviceSlot, const int32_t& targetSlot) const;
    juce::MemoryBlock createSwapUserModFXSlots(const int32_t& deviceSlot, const int32_t& targetSlot) const;
    juce::MemoryBlock createSwapUserDelFXSlots(const int32_t& deviceSlot, const int32_t& targetSlot) const;
    juce::MemoryBlock createSwapUserRevFXSlots(const int32_t& deviceSlot, const int32_t& targetSlot) const;

    // The record's unit binary, after its size and a zero word, packed 7-in-8
    // into one message.
    juce::MemoryBlock createUserOscDataDump(const int32_t& slot, const zarnet_data::UserOscData& data) const;
    juce::MemoryBlock createUserModFXDataDump(const int32_t& slot, const zarnet_data::UserModFXData& data) const;
    juce::MemoryBlock createUserDelFXDataDump(const int32_t& slot, const zarnet_data::UserDelFXData& data) const;
    juce::MemoryBlock createUserRevFXDataDump(const int32_t& slot, const zarnet_data::UserRevFXData& data) const;

    // Bytes that n input bytes take once packed 7-in-8.
    static size_t get7BitEncodedSize(size_t n);

    // Packs n bytes into get7BitEncodedSize(n) bytes with bit 7 clear: each
    // group of up to seven bytes is led by a byte holding their top bits
    // (bit k for byte k).
    static void encode7Bit(uint8_t* out, const uint8_t* in, size_t n);

private:
    static constexpr size_t makerHeaderSize = 9;

    juce::MemoryBlock createSlotMessage(uint8_t functionCode, int32_t moduleCode, int32_t slot) const;
    juce::MemoryBlock createSwap(int32_t moduleCode, int32_t deviceSlot, int32_t targetSlot) const;
    juce::MemoryBlock createDataDump(int32_t moduleCode, int32_t slot, const juce::MemoryBlock& unitBinary) const;
    void writeMakerHeader(uint8_t* out, uint8_t functionCode, int32_t moduleCode, int32_t slot) const;

    int32_t channel;
    uint8_t makerId;
    uint8_t familyIdHigh;
    uint8_t familyIdLow;
};
}
