/*
 * Checks SysExGenerator's messages byte for byte against written-out expectations, and its
 * seven-bit packing against the SevenInEight test codec and MidiMessageAnalyzer::decode7Bit. A
 * DeviceFamilyOverride in the fixture, or built per case, sets the family bytes the generator
 * writes. Builder cases pair a channel with a lambda that calls one create method on a generator
 * made for that channel. Dump tests unpack the payload and compare it with the expected size
 * field, zero word and unit binary.
 */
#include "midi/MidiMessageAnalyzer.h"
#include "midi/SysExGenerator.h"

#include "midi/ByteConversions.h"
#include "midi/DeviceFamilyOverride.h"
#include "support/SevenInEight.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace
{
using pelto_test::Bytes;
using pelto_test::toBlock;
using pelto_test::toBytes;
using zarnet_midi::SysExGenerator;

Bytes makeUnitBinary(size_t size)
{
    // Values i * 131 + 7 wrap through the byte range, so many bytes have the top bit set and
    // packing is exercised; only the first two bytes are set by hand.
    Bytes binary(size);
    for (size_t i = 0; i < size; ++i)
        binary[i] = static_cast<uint8_t>(i * 131 + 7);
    binary[0] = 0x04; // target word: an oscillator
    binary[1] = 0x03;
    return binary;
}

class SysExGeneratorTest : public ::testing::Test
{
protected:
    pelto_test::DeviceFamilyOverride family;
};

struct BuilderCase
{
    const char* name;
    int32_t channel;
    std::function<juce::MemoryBlock(const SysExGenerator&)> build;
    Bytes expected;
};

TEST_F(SysExGeneratorTest, BuildsEveryMessageByteForByte)
{
    const int32_t slot3 = 3, slot7 = 7, slot9 = 9, slot15 = 15, slot0x85 = 0x85, slotMinus1 = -1, slot0 = 0;

    // Across the cases byte 2 is 0x30 plus the channel, byte 6 the function (0x19 header request,
    // 0x1B clear, 0x1E swap, 0x4A dump), byte 7 the bank, then the slot or slots. Channel 0x15
    // keeps its low four bits (5), slot 0x85 its low seven (0x05) and -1 becomes 0x7F; a record
    // without a unit binary packs eight zero body bytes into ten.
    const BuilderCase cases[] = {
        { "device inquiry ignores the channel", 5,
          [](const SysExGenerator& g) { return g.createDeviceInquiry(); },
          { 0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7 } },
        { "oscillator header request", 0,
          [&](const SysExGenerator& g) { return g.createUserOscSlotHeaderRequest(slot3); },
          { 0xF0, 0x42, 0x30, 0x00, 0x01, 0x57, 0x19, 0x04, 0x03, 0xF7 } },
        { "modulation header request", 0,
          [&](const SysExGenerator& g) { return g.createUserModFXSlotHeaderRequest(slot3); },
          { 0xF0, 0x42, 0x30, 0x00, 0x01, 0x57, 0x19, 0x01, 0x03, 0xF7 } },
        { "delay header request", 0,
          [&](const SysExGenerator& g) { return g.createUserDelFXSlotHeaderRequest(slot3); },
          { 0xF0, 0x42, 0x30, 0x00, 0x01, 0x57, 0x19, 0x02, 0x03, 0xF7 } },
        { "reverb header request for slot 7", 0,
          [&](const SysExGenerator& g) { return g.createUserRevFXSlotHeaderRequest(slot7); },
          { 0xF0, 0x42, 0x30, 0x00, 0x01, 0x57, 0x19, 0x03, 0x07, 0xF7 } },
        { "oscillator clear of slot 15", 0,
          [&](const SysExGenerator& g) { return g.createClearUserOscSlot(slot15); },
          { 0xF0, 0x42, 0x30, 0x00, 0x01, 0x57, 0x1B, 0x04, 0x0F, 0xF7 } },
        { "modulation clear", 0,
          [&](const SysExGenerator& g) { return g.createClearUserModFXSlot(slot0); },
          { 0xF0, 0x42, 0x30, 0x00, 0x01, 0x57, 0x1B, 0x01, 0x00, 0xF7 } },
        { "delay clear", 0,
          [&](const SysExGenerator& g) { return g.createClearUserDelFXSlot(slot7); },
          { 0xF0, 0x42, 0x30, 0x00, 0x01, 0x57, 0x1B, 0x02, 0x07, 0xF7 } },
        { "reverb clear", 0,
          [&](const SysExGenerator& g) { return g.createClearUserRevFXSlot(slot3); },
          { 0xF0, 0x42, 0x30, 0x00, 0x01, 0x57, 0x1B, 0x03, 0x03, 0xF7 } },
        { "modulation swap of device slot 3 to position 9", 0,
          [&](const SysExGenerator& g) { return g.createSwapUserModFXSlots(slot3, slot9); },
          { 0xF0, 0x42, 0x30, 0x00, 0x01, 0x57, 0x1E, 0x01, 0x03, 0x09, 0xF7 } },
        { "oscillator swap", 0,
          [&](const SysExGenerator& g) { return g.createSwapUserOscSlots(slot15, slot0); },
          { 0xF0, 0x42, 0x30, 0x00, 0x01, 0x57, 0x1E, 0x04, 0x0F, 0x00, 0xF7 } },
        { "delay swap", 0,
          [&](const SysExGenerator& g) { return g.createSwapUserDelFXSlots(slot0, slot7); },
          { 0xF0, 0x42, 0x30, 0x00, 0x01, 0x57, 0x1E, 0x02, 0x00, 0x07, 0xF7 } },
        { "reverb swap", 0,
          [&](const SysExGenerator& g) { return g.createSwapUserRevFXSlots(slot7, slot3); },
          { 0xF0, 0x42, 0x30, 0x00, 0x01, 0x57, 0x1E, 0x03, 0x07, 0x03, 0xF7 } },
        { "channel 5 in the low nibble", 5,
          [&](const SysExGenerator& g) { return g.createClearUserOscSlot(slot0); },
          { 0xF0, 0x42, 0x35, 0x00, 0x01, 0x57, 0x1B, 0x04, 0x00, 0xF7 } },
        { "channel 0x15 masked to four bits", 0x15,
          [&](const SysExGenerator& g) { return g.createClearUserOscSlot(slot0); },
          { 0xF0, 0x42, 0x35, 0x00, 0x01, 0x57, 0x1B, 0x04, 0x00, 0xF7 } },
        { "slot 0x85 masked to seven bits", 0,
          [&](const SysExGenerator& g) { return g.createUserOscSlotHeaderRequest(slot0x85); },
          { 0xF0, 0x42, 0x30, 0x00, 0x01, 0x57, 0x19, 0x04, 0x05, 0xF7 } },
        { "both swap slots masked", 0,
          [&](const SysExGenerator& g) { return g.createSwapUserOscSlots(slotMinus1, slot0x85); },
          { 0xF0, 0x42, 0x30, 0x00, 0x01, 0x57, 0x1E, 0x04, 0x7F, 0x05, 0xF7 } },
        { "dump of a record without a unit binary", 0,
          [&](const SysExGenerator& g) { return g.createUserRevFXDataDump(slot7, zarnet_data::UserRevFXData()); },
          { 0xF0, 0x42, 0x30, 0x00, 0x01, 0x57, 0x4A, 0x03, 0x07,
            0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF7 } },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        // A fresh generator per case, built with that case's channel; SCOPED_TRACE names the case
        // in any failure.
        EXPECT_EQ(toBytes(testCase.build(SysExGenerator(testCase.channel))), testCase.expected);
    }
}

TEST_F(SysExGeneratorTest, FamilyBytesComeFromTheDeviceManager)
{
    const int32_t slot = 0;
    // 343 is 0x157 and 0x1234 splits as 0x12 and 0x34, so the family goes high byte first into
    // bytes 4 and 5; -1 gives 0x7F in both, each byte keeping seven bits.
    const struct
    {
        int familyId;
        uint8_t high, low;
    } cases[] = { { 343, 0x01, 0x57 }, { 0x1234, 0x12, 0x34 }, { -1, 0x7F, 0x7F } };

    for (const auto& testCase : cases)
    {
        // Made per iteration so the generator below reads this case's family id.
        const pelto_test::DeviceFamilyOverride caseFamily(testCase.familyId);
        const auto message = toBytes(SysExGenerator(0).createClearUserOscSlot(slot));
        EXPECT_EQ(message[4], testCase.high) << testCase.familyId;
        EXPECT_EQ(message[5], testCase.low) << testCase.familyId;
    }
}

TEST_F(SysExGeneratorTest, DumpCarriesSizeZeroWordAndBinaryPackedInOneMessage)
{
    // messageSize is 9 header bytes + packed body + 0xF7, the body being the binary plus 8: 5252
    // gives 5260 body bytes, 5260 + 752 = 6012 packed and 6022 in all; the other cases state the
    // same sum through get7BitEncodedSize.
    const struct
    {
        int32_t slot;
        size_t binarySize;
        size_t messageSize;
        std::function<juce::MemoryBlock(const SysExGenerator&, int32_t, const juce::MemoryBlock&)> build;
        uint8_t module;
    } cases[] = {
        { 4, 5252, 6022,
          [](const SysExGenerator& g, int32_t s, const juce::MemoryBlock& b) { return g.createUserOscDataDump(s, zarnet_data::UserOscData(b)); },
          0x04 },
        { 15, 1156, 10 + SysExGenerator::get7BitEncodedSize(1164),
          [](const SysExGenerator& g, int32_t s, const juce::MemoryBlock& b) { return g.createUserModFXDataDump(s, zarnet_data::UserModFXData(b)); },
          0x01 },
        { 0, 1157, 10 + SysExGenerator::get7BitEncodedSize(1165),
          [](const SysExGenerator& g, int32_t s, const juce::MemoryBlock& b) { return g.createUserDelFXDataDump(s, zarnet_data::UserDelFXData(b)); },
          0x02 },
        { 7, 32768, 10 + SysExGenerator::get7BitEncodedSize(32776),
          [](const SysExGenerator& g, int32_t s, const juce::MemoryBlock& b) { return g.createUserRevFXDataDump(s, zarnet_data::UserRevFXData(b)); },
          0x03 },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.binarySize);
        const auto binary = makeUnitBinary(testCase.binarySize);
        // Channel 2, so byte 2 of every dump is 0x32.
        const auto message = toBytes(testCase.build(SysExGenerator(2), testCase.slot, toBlock(binary)));

        ASSERT_EQ(message.size(), testCase.messageSize);
        // Nine header bytes: prefix, function 0x4A, the case's module byte as bank, and the slot.
        const Bytes header { 0xF0, 0x42, 0x32, 0x00, 0x01, 0x57, 0x4A, testCase.module, static_cast<uint8_t>(testCase.slot) };
        EXPECT_EQ(Bytes(message.begin(), message.begin() + 9), header);
        EXPECT_EQ(message.back(), 0xF7);

        // Everything between the header and 0xF7 is the packed body, which must be seven-bit
        // clean.
        const Bytes packed(message.begin() + 9, message.end() - 1);
        for (const auto byte : packed)
            ASSERT_LT(byte, 0x80);

        const auto body = pelto_test::SevenInEight::unpack(packed);
        ASSERT_TRUE(body.has_value());
        // Size little-endian (5252 = 0x1484 gives 84 14 00 00), four zero bytes, then the binary
        // unchanged.
        Bytes expectedBody { static_cast<uint8_t>(binary.size()), static_cast<uint8_t>(binary.size() >> 8),
                             static_cast<uint8_t>(binary.size() >> 16), static_cast<uint8_t>(binary.size() >> 24),
                             0, 0, 0, 0 };
        expectedBody.insert(expectedBody.end(), binary.begin(), binary.end());
        EXPECT_EQ(*body, expectedBody);
    }
}

TEST(SevenBitPacking, EncodedSizeAddsOneLeadingByteToEveryGroup)
{
    // Same table as the SevenInEight size test, so both codecs agree on length; 5260 + ceil(5260 /
    // 7) = 5260 + 752 = 6012.
    const size_t expected[] = { 0, 2, 3, 4, 5, 6, 7, 8, 10 };
    for (size_t n = 0; n < std::size(expected); ++n)
        EXPECT_EQ(SysExGenerator::get7BitEncodedSize(n), expected[n]) << n;

    EXPECT_EQ(SysExGenerator::get7BitEncodedSize(32), 37u);
    EXPECT_EQ(SysExGenerator::get7BitEncodedSize(5260), 6012u);
}

TEST(SevenBitPacking, LeadingByteHoldsTheTopBitsOfItsGroup)
{
    // Same input and expected output as the SevenInEight leading-byte test, so the two codecs are
    // held to one example.
    const Bytes in { 0x80, 0x01, 0xFF };
    Bytes out(SysExGenerator::get7BitEncodedSize(in.size()));
    SysExGenerator::encode7Bit(out.data(), in.data(), in.size());
    EXPECT_EQ(out, (Bytes { 0x05, 0x00, 0x01, 0x7F }));

    Bytes decoded(in.size());
    // decode7Bit is given the decoded length, not the packed one.
    zarnet_midi::MidiMessageAnalyzer::decode7Bit(decoded.data(), out.data(), decoded.size());
    EXPECT_EQ(decoded, in);
}

TEST(SevenBitPacking, RoundTripsAndAgreesWithAnIndependentCodec)
{
    // A fixed seed makes a failing length reproduce with the same bytes.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> byteValue(0, 255);

    std::vector<size_t> lengths;
    for (size_t n = 0; n <= 100; ++n)
        lengths.push_back(n);
    // Besides every length up to 100, the dump body sizes 5260 and 32776 and a megabyte exercise
    // long buffers.
    for (const size_t n : { 5260, 32776, 65543, 1 << 20 })
        lengths.push_back(n);

    for (const size_t n : lengths)
    {
        Bytes in(n);
        for (auto& byte : in)
            byte = static_cast<uint8_t>(byteValue(random));

        Bytes packed(SysExGenerator::get7BitEncodedSize(n));
        SysExGenerator::encode7Bit(packed.data(), in.data(), n);
        // The encoder must match the independent codec byte for byte, not only decode back to the
        // input.
        ASSERT_EQ(packed, pelto_test::SevenInEight::pack(in)) << n;

        Bytes decoded(n);
        // ASSERT stops at the first failing length so one fault does not repeat for every length.
        zarnet_midi::MidiMessageAnalyzer::decode7Bit(decoded.data(), packed.data(), n);
        ASSERT_EQ(decoded, in) << n;
    }
}
}
