/*
 * Sorts one received SysEx message into a MessageKind and, for the identity reply and the slot
 * header reply, attaches its data. analyze picks the universal or the maker path by byte 1. The
 * maker path accepts only messages whose byte 2 has 0x30 in its high nibble and whose bytes 4 and
 * 5 give the device manager's family id. It then picks the kind by the function code in byte 6;
 * code 0x49 leads to analyzeUserSlotHeader, which unpacks a 32-byte header with decode7Bit.
 * Anything unmatched gives AnalyzedInformation::getDefault().
 */
#include "midi/MidiMessageAnalyzer.h"

#include "midi/CWQVMidiMessage.h"
#include "midi/MidiDeviceManager.h"
#include "midi/SysExGenerator.h"

namespace zarnet_midi
{
namespace
{
constexpr unsigned int identityReplyLength = 15;
constexpr unsigned int makerReplyMinimumLength = 8;
constexpr unsigned int emptySlotHeaderReplyLength = 10;
constexpr unsigned int packedSlotHeaderOffset = 10;
constexpr size_t slotHeaderSize = 32;

// Does no bounds check of its own; every caller has already checked that the message length covers
// the index it reads.
unsigned char byteAt(const CWQVMidiMessage& message, unsigned int index)
{
    return *message.GetData(index);
}

AnalyzedInformation withoutData(MessageKind kind)
{
    return AnalyzedInformation(kind, {});
}
}

AnalyzedInformation MidiMessageAnalyzer::analyze(const CWQVMidiMessage& message) const
{
    if (message.GetLength() < 2)
        return AnalyzedInformation::getDefault();

    // Reading byte 1 is allowed because the check above guarantees at least two bytes.
    switch (byteAt(message, 1))
    {
        case 0x7E: return analyzeUniversalMessage(message);
        case 0x42: return analyzeExclusiveMessage(message);
        default:   return AnalyzedInformation::getDefault();
    }
}

AnalyzedInformation MidiMessageAnalyzer::analyzeUniversalMessage(const CWQVMidiMessage& message) const
{
    // The length test comes first, so bytes 3 and 4 are read only from a message of exactly 15
    // bytes.
    if (message.GetLength() != identityReplyLength || byteAt(message, 3) != 0x06 || byteAt(message, 4) != 0x02)
        return AnalyzedInformation::getDefault();

    // The data is the whole 15-byte message, from its F0 to its F7, copied from offset 0.
    return AnalyzedInformation(MessageKind::DeviceInquiryReply,
                               juce::MemoryBlock(message.GetData(0), identityReplyLength));
}

AnalyzedInformation MidiMessageAnalyzer::analyzeExclusiveMessage(const CWQVMidiMessage& message) const
{
    if (message.GetLength() < makerReplyMinimumLength)
        return AnalyzedInformation::getDefault();

    // Byte 4 is the high part and byte 5 the low part: bytes 0x01 and 0x2C give 1 * 256 + 44 =
    // 300.
    const int familyId = byteAt(message, 4) * 256 + byteAt(message, 5);
    // Only the high nibble of byte 2 is compared, so a reply on any channel passes; byte 3 is not
    // checked.
    if ((byteAt(message, 2) & 0xF0) != 0x30 || familyId != midi::MidiDeviceManager::getInstance()->deviceFamilyId)
        return AnalyzedInformation::getDefault();

    // Bit 7 is masked off before any test, and the range test runs before the switch, so every
    // code from 0x27 to 0x2F, for example 0x2A, becomes UserCommError.
    const int functionCode = byteAt(message, 6) & 0x7F;
    if (functionCode >= 0x27 && functionCode <= 0x2F)
        return withoutData(MessageKind::UserCommError);

    switch (functionCode)
    {
        case 0x23: return withoutData(MessageKind::Ack);
        case 0x24: return withoutData(MessageKind::Nak);
        case 0x26: return withoutData(MessageKind::Reply26);
        case 0x47: return withoutData(MessageKind::Reply47);
        case 0x48: return withoutData(MessageKind::Reply48);
        case 0x49: return analyzeUserSlotHeader(message);
        case 0x4A: return withoutData(MessageKind::UserDataDump);
        default:   return AnalyzedInformation::getDefault();
    }
}

AnalyzedInformation MidiMessageAnalyzer::analyzeUserSlotHeader(const CWQVMidiMessage& message) const
{
    const unsigned int length = message.GetLength();
    // For 32 bytes: 32 / 7 = 4 full groups of 8 bytes, plus the 4 bytes left over and their
    // leading byte, so 32 + 5 = 37. The full reply is then at least 10 + 37 + 1 = 48 bytes.
    const auto packedSize = static_cast<unsigned int>(SysExGenerator::get7BitEncodedSize(slotHeaderSize));

    // A 10-byte reply gives the same kind as a full header, with 32 zero bytes as its data (the
    // second argument zero-fills the block).
    if (length == emptySlotHeaderReplyLength)
        return AnalyzedInformation(MessageKind::UserSlotHeaderReply, juce::MemoryBlock(slotHeaderSize, true));

    // The packed header must fit before the closing F7; anything after it is not read.
    if (length < packedSlotHeaderOffset + packedSize + 1)
        return withoutData(MessageKind::BrokenMessage);

    // The block is not zeroed, but decode7Bit writes all 32 of its bytes.
    juce::MemoryBlock header(slotHeaderSize);
    decode7Bit(static_cast<uint8_t*>(header.getData()), message.GetData(packedSlotHeaderOffset), slotHeaderSize);
    return AnalyzedInformation(MessageKind::UserSlotHeaderReply, header);
}

// Reverses SysExGenerator::encode7Bit. For each group of up to seven output bytes it reads one
// leading byte, then puts bit k of that byte into bit 7 of the group's byte k. For n = 32 the
// groups start at 0, 7, 14, 21 and 28. The last group holds 4 bytes, so 37 input bytes are read in
// all. Bits of the leading byte beyond the group's count are ignored.
void MidiMessageAnalyzer::decode7Bit(uint8_t* out, const uint8_t* in, size_t n)
{
    for (size_t start = 0; start < n; start += 7)
    {
        const uint8_t leading = *in++;
        const size_t count = juce::jmin<size_t>(7, n - start);

        for (size_t k = 0; k < count; ++k)
            *out++ = static_cast<uint8_t>((((leading >> k) & 1) << 7) | *in++);
    }
}
}
