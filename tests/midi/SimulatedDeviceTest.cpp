/*
 * Checks the test-side seven-in-eight codec and the simulated device that protocol tests run
 * against. Helpers build maker requests (a fixed prefix, function byte, bank, slot, optional
 * payload, end byte), dump bodies and dumps, and onlyReply reduces a device answer to its one
 * buffer. Device tests feed whole messages to receive and inspect the replies, the log of received
 * messages, the slots and the rejections. Faults and delays scripted with failNext and delayNext
 * are checked to touch only the next reply of their request kind, and parameterised suites cover
 * corrupt dump bodies and each fault.
 */
#include "support/DeviceUnitBinary.h"
#include "support/SevenInEight.h"
#include "support/SimulatedDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace pelto_test
{
namespace
{
using Bytes = std::vector<uint8_t>;

Bytes makeDumpBody (const Bytes& unitBinary)
{
    // Eight header bytes: the unit binary's size little-endian in bytes 0 to 3, then four zero
    // bytes; a 100-byte binary gives 64 00 00 00 00 00 00 00.
    Bytes body (8, 0);
    for (int i = 0; i < 4; ++i)
        body[static_cast<size_t> (i)] = static_cast<uint8_t> (unitBinary.size() >> (8 * i));
    body.insert (body.end(), unitBinary.begin(), unitBinary.end());
    return body;
}

Bytes makerRequest (uint8_t function, DeviceBank bank, uint8_t slot, const Bytes& rest = {})
{
    // Byte 6 is the function, 7 the bank as its enum value, 8 the slot; rest goes between the slot
    // and the closing 0xF7.
    Bytes message { 0xF0, 0x42, 0x30, 0x00, 0x01, 0x57, function, static_cast<uint8_t> (bank), slot };
    message.insert (message.end(), rest.begin(), rest.end());
    message.push_back (0xF7);
    return message;
}

Bytes makeDump (DeviceBank bank, uint8_t slot, const Bytes& body)
{
    // The body is packed before it goes in, so every payload byte is below 0x80.
    return makerRequest (0x4A, bank, slot, SevenInEight::pack (body));
}

Bytes ackReply() { return { 0xF0, 0x42, 0x30, 0x00, 0x01, 0x57, 0x23, 0xF7 }; }
Bytes userCommErrorReply() { return { 0xF0, 0x42, 0x30, 0x00, 0x01, 0x57, 0x2A, 0xF7 }; }

const Bytes searchRequest { 0xF0, 0x42, 0x50, 0x00, 0x05, 0xF7 };
const Bytes searchReply { 0xF0, 0x42, 0x50, 0x01, 0x00, 0x05, 0x57, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0xF7 };

// The single buffer of the single reply, failing the test otherwise.
Bytes onlyReply (const std::vector<DeviceReply>& replies)
{
    // A count mismatch is reported as a failure, and an empty result is returned so the caller's
    // comparison fails too instead of indexing past the end.
    EXPECT_EQ (replies.size(), 1u);
    if (replies.size() != 1)
        return {};
    EXPECT_EQ (replies[0].buffers.size(), 1u);
    return replies[0].buffers.empty() ? Bytes {} : replies[0].buffers[0];
}
}

TEST (SevenInEight, PacksTheLeadingByteFromTheTopBits)
{
    // The top bits of bytes 0 and 2 become bits 0 and 2 of the leading byte (1 + 4 = 5), and each
    // data byte keeps its low seven bits.
    EXPECT_EQ (SevenInEight::pack ({ 0x80, 0x01, 0xFF }), (Bytes { 0x05, 0x00, 0x01, 0x7F }));
}

TEST (SevenInEight, PackedSizeGrowsByOneByteInSevenPlusOnePerShortGroup)
{
    // Each started group of seven adds one leading byte, n + ceil(n / 7): 7 bytes give 8, 8 give
    // 10, and 32 give 32 + 5 = 37.
    const size_t expected[] = { 0, 2, 3, 4, 5, 6, 7, 8, 10 };
    for (size_t n = 0; n < std::size (expected); ++n)
        EXPECT_EQ (SevenInEight::pack (Bytes (n, 0xAA)).size(), expected[n]) << n;

    EXPECT_EQ (SevenInEight::pack (Bytes (32, 0)).size(), 37u);
}

TEST (SevenInEight, UnpackGivesBackEveryInput)
{
    for (size_t n = 0; n < 30; ++n)
    {
        Bytes bytes (n);
        // i * 73 + n spreads values over the whole byte range, so top bits are set in many
        // positions and the pattern differs between lengths.
        for (size_t i = 0; i < n; ++i)
            bytes[i] = static_cast<uint8_t> (i * 73 + n);

        const auto packed = SevenInEight::pack (bytes);
        EXPECT_TRUE (std::all_of (packed.begin(), packed.end(), [] (uint8_t b) { return b < 0x80; }));
        EXPECT_EQ (SevenInEight::unpack (packed), bytes) << n;
    }
}

TEST (SevenInEight, UnpackRefusesWhatPackCannotMake)
{
    // Each case must be refused: a data byte above 0x7F, a leading byte claiming a top bit for a
    // second data byte that is absent, and a full group of seven followed by a leading byte with
    // no data.
    const Bytes cases[] = {
        { 0x00, 0x80 },       // data byte with bit 7 set
        { 0x02, 0x01 },       // leading bit for a byte that is missing
        { 0x00, 1, 2, 3, 4, 5, 6, 7, 0x00 }, // a leading byte alone
    };
    for (const auto& packed : cases)
        EXPECT_FALSE (SevenInEight::unpack (packed).has_value());
}

TEST (SimulatedDevice, AnswersTheSearchRequestWithTheEchoedIdAndFamilyLowByteFirst)
{
    SimulatedDevice device;
    EXPECT_EQ (onlyReply (device.receive (searchRequest)), searchReply);
}

TEST (SimulatedDevice, IdentityReplyCarriesTheConfiguredDeviceId)
{
    // The test expects the channel to be the low nibble of the id (3 from 0x23), while the
    // identity reply echoes the whole id in its third byte.
    SimulatedDevice device (0x23);
    EXPECT_EQ (device.getChannel(), 3);
    EXPECT_EQ (onlyReply (device.receive (identityRequest)),
               (Bytes { 0xF0, 0x7E, 0x23, 0x06, 0x02, 0x42, 0x57, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0xF7 }));
}

TEST (SimulatedDevice, IgnoresMakerRequestsOnAnotherChannelButLogsThem)
{
    SimulatedDevice device (3);
    // Its third byte carries channel 0, so a device on channel 3 answers nothing, yet the request
    // still shows in received().
    const auto onChannelZero = makerRequest (0x19, DeviceBank::oscillator, 0);

    EXPECT_TRUE (device.receive (onChannelZero).empty());
    EXPECT_EQ (device.received(), std::vector<Bytes> { onChannelZero });
}

TEST (SimulatedDevice, SlotHeaderReplyIsShortForAnEmptySlotAndPackedForAFullOne)
{
    SimulatedDevice device;
    const auto unit = makeUnitBinary (DeviceBank::reverbFx, "Hall", 40);
    device.setSlot (DeviceBank::reverbFx, 7, SimulatedDevice::slotWithHeader (unit));

    // An empty slot is answered with just the prefix, bank and slot: ten bytes and no payload.
    EXPECT_EQ (onlyReply (device.receive (makerRequest (0x19, DeviceBank::reverbFx, 6))),
               (Bytes { 0xF0, 0x42, 0x30, 0x00, 0x01, 0x57, 0x49, 0x03, 0x06, 0xF7 }));

    const auto full = onlyReply (device.receive (makerRequest (0x19, DeviceBank::reverbFx, 7)));
    // 48 = nine prefix bytes, one byte not checked here, 37 packed bytes (the first 32 bytes of
    // the unit binary, 32 + 5) and the 0xF7.
    ASSERT_EQ (full.size(), 48u);
    EXPECT_EQ (Bytes (full.begin(), full.begin() + 9), (Bytes { 0xF0, 0x42, 0x30, 0x00, 0x01, 0x57, 0x49, 0x03, 0x07 }));
    EXPECT_EQ (full.back(), 0xF7);
    EXPECT_EQ (SevenInEight::unpack (Bytes (full.begin() + 10, full.end() - 1)), Bytes (unit.begin(), unit.begin() + 32));
}

TEST (SimulatedDevice, ClearSwapAndDumpChangeItsSlotsAndAreAcknowledged)
{
    SimulatedDevice device;
    const auto first = makeUnitBinary (DeviceBank::oscillator, "Saw", 100);
    const auto second = makeUnitBinary (DeviceBank::oscillator, "Square", 7);

    // Both dumps are acknowledged; slot 9 is filled as well so the swap below moves two full
    // slots.
    EXPECT_EQ (onlyReply (device.receive (makeDump (DeviceBank::oscillator, 2, makeDumpBody (first)))), ackReply());
    EXPECT_EQ (onlyReply (device.receive (makeDump (DeviceBank::oscillator, 9, makeDumpBody (second)))), ackReply());
    EXPECT_EQ (device.slots (DeviceBank::oscillator)[2].unitBinary, first);

    // The swap takes the second slot as its extra byte; afterwards the two unit binaries have
    // traded places.
    EXPECT_EQ (onlyReply (device.receive (makerRequest (0x1E, DeviceBank::oscillator, 2, { 9 }))), ackReply());
    EXPECT_EQ (device.slots (DeviceBank::oscillator)[2].unitBinary, second);
    EXPECT_EQ (device.slots (DeviceBank::oscillator)[9].unitBinary, first);

    // Clearing empties slot 9, and none of these requests was counted as a rejection.
    EXPECT_EQ (onlyReply (device.receive (makerRequest (0x1B, DeviceBank::oscillator, 9))), ackReply());
    EXPECT_TRUE (device.slots (DeviceBank::oscillator)[9].isEmpty());
    EXPECT_TRUE (device.rejections().empty());
}

TEST (SimulatedDevice, RefusesRequestsForSlotsBeyondTheBank)
{
    SimulatedDevice device;
    // Slot 8 of the delay bank is refused whether it is the requested slot or the swap target, and
    // each refusal is recorded.
    EXPECT_EQ (onlyReply (device.receive (makerRequest (0x19, DeviceBank::delayFx, 8))), userCommErrorReply());
    EXPECT_EQ (onlyReply (device.receive (makerRequest (0x1E, DeviceBank::delayFx, 0, { 8 }))), userCommErrorReply());
    EXPECT_EQ (device.rejections().size(), 2u);
}

struct CorruptDump
{
    const char* name;
    std::function<void (Bytes& body)> corrupt;
};

// Lets gtest print the case name instead of the struct's bytes in failure output and test names.
void PrintTo (const CorruptDump& c, std::ostream* os) { *os << c.name; }

class SimulatedDeviceCorruptDump : public ::testing::TestWithParam<CorruptDump>
{
};

TEST_P (SimulatedDeviceCorruptDump, IsRefusedAndLeavesTheSlotAlone)
{
    SimulatedDevice device;
    // The corruption acts on the unpacked body, so offsets count from its start and the unit
    // binary begins at 8.
    auto body = makeDumpBody (makeUnitBinary (DeviceBank::modulationFx, "Chorus", 64));
    GetParam().corrupt (body);

    // A corrupt body must get the user comm error reply, leave slot 4 empty and add exactly one
    // rejection.
    EXPECT_EQ (onlyReply (device.receive (makeDump (DeviceBank::modulationFx, 4, body))), userCommErrorReply());
    EXPECT_TRUE (device.slots (DeviceBank::modulationFx)[4].isEmpty());
    EXPECT_EQ (device.rejections().size(), 1u);
}

// SizeFieldTooLarge raises the low byte of the little-endian size so it claims one byte more than
// follows; ZeroWordSet writes into bytes 4 to 7; the other offsets past 8 point into the unit
// binary, and TailNotZero changes its last byte.
INSTANTIATE_TEST_SUITE_P (
    Checks, SimulatedDeviceCorruptDump,
    ::testing::Values (
        CorruptDump { "SizeFieldTooLarge", [] (Bytes& b) { b[0] = static_cast<uint8_t> (b[0] + 1); } },
        CorruptDump { "ZeroWordSet", [] (Bytes& b) { b[5] = 1; } },
        CorruptDump { "TruncatedBinary", [] (Bytes& b) { b.pop_back(); } },
        CorruptDump { "PayloadSizeInHeaderWrong", [] (Bytes& b) { b[8 + 1020] ^= 1; } },
        CorruptDump { "ModuleOfAnotherBank", [] (Bytes& b) { b[8] = 2; } },
        CorruptDump { "UnknownPlatform", [] (Bytes& b) { b[9] = 0; } },
        CorruptDump { "NameWithoutTerminator", [] (Bytes& b) { std::fill_n (b.begin() + 8 + 18, 14, 'x'); } },
        CorruptDump { "PayloadMagicWrong", [] (Bytes& b) { b[8 + 1024] = 'X'; } },
        CorruptDump { "TailNotZero", [] (Bytes& b) { b.back() = 1; } }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (SimulatedDevice, RefusesADumpWhosePackingIsBroken)
{
    SimulatedDevice device;
    const auto body = makeDumpBody (makeUnitBinary (DeviceBank::delayFx, "Echo", 16));
    // Body bytes left after whole groups of seven; the asserts make sure the last group is short,
    // so there is an absent byte to claim.
    const auto lastGroup = body.size() % 7;
    ASSERT_GT (lastGroup, 0u);
    ASSERT_LT (lastGroup, 7u);

    // The last group's leading byte claims a top bit for a byte it lacks.
    auto dump = makeDump (DeviceBank::delayFx, 0, body);
    // The message ends with lastGroup data bytes and 0xF7, so this index is the last group's
    // leading byte, and bit 0x40 stands for a seventh byte the group does not have.
    dump[dump.size() - 2 - lastGroup] |= 0x40;

    EXPECT_EQ (onlyReply (device.receive (dump)), userCommErrorReply());
    EXPECT_TRUE (device.slots (DeviceBank::delayFx)[0].isEmpty());
}

struct FaultCase
{
    const char* name;
    Request request;
    Fault fault;
    Bytes message;
    std::vector<Bytes> expectedBuffers; // of the first reply
    // Zero where the fault withholds the reply, two for doubleReply.
    size_t expectedReplies;
};

void PrintTo (const FaultCase& c, std::ostream* os) { *os << c.name; }

class SimulatedDeviceFault : public ::testing::TestWithParam<FaultCase>
{
};

TEST_P (SimulatedDeviceFault, SpoilsTheNextReplyOfItsKindOnly)
{
    const auto& param = GetParam();
    SimulatedDevice device;
    device.failNext (param.request, param.fault);

    // This receive uses up the scripted fault.
    const auto first = device.receive (param.message);
    ASSERT_EQ (first.size(), param.expectedReplies);
    if (! first.empty())
    {
        EXPECT_EQ (first[0].buffers, param.expectedBuffers);
    }

    // The same request again gets an ordinary single-buffer reply, showing the fault applied once.
    const auto second = device.receive (param.message);
    ASSERT_EQ (second.size(), 1u);
    ASSERT_EQ (second[0].buffers.size(), 1u);
}

namespace
{
// Clears oscillator slot 1; the fault cases and the slot test below both send it.
const Bytes clearRequest = makerRequest (0x1B, DeviceBank::oscillator, 1);
Bytes ackWithFamilyBytes (uint8_t b4, uint8_t b5) { return { 0xF0, 0x42, 0x30, 0x00, b4, b5, 0x23, 0xF7 }; }
}

// Expected buffers are the spoiled reply as sent: BrokenAck is the prefix with function 0x49
// padded with zeros to 46 bytes before 0xF7, the short and long search replies drop or add one
// zero against searchReply, the swapped cases exchange the two family bytes, ClockInside and
// ActiveSensingInside put a real-time byte after the first four bytes, and Split gives two buffers
// of four bytes.
INSTANTIATE_TEST_SUITE_P (
    Faults, SimulatedDeviceFault,
    ::testing::Values (
        FaultCase { "Nak", Request::clear, Fault::nak, clearRequest, { { 0xF0, 0x42, 0x30, 0x00, 0x01, 0x57, 0x24, 0xF7 } }, 1 },
        FaultCase { "UserCommError", Request::clear, Fault::userCommError, clearRequest, { userCommErrorReply() }, 1 },
        FaultCase { "Silence", Request::clear, Fault::silence, clearRequest, {}, 0 },
        FaultCase { "BrokenAck", Request::clear, Fault::brokenReply, clearRequest,
                    { [] { Bytes b { 0xF0, 0x42, 0x30, 0x00, 0x01, 0x57, 0x49 }; b.resize (46, 0); b.push_back (0xF7); return b; }() }, 1 },
        FaultCase { "ShortSearchReply", Request::search, Fault::brokenReply, searchRequest,
                    { { 0xF0, 0x42, 0x50, 0x01, 0x00, 0x05, 0x57, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0xF7 } }, 1 },
        FaultCase { "LongSearchReply", Request::search, Fault::longReply, searchRequest,
                    { { 0xF0, 0x42, 0x50, 0x01, 0x00, 0x05, 0x57, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0xF7 } }, 1 },
        FaultCase { "SearchFamilySwapped", Request::search, Fault::familyBytesSwapped, searchRequest,
                    { { 0xF0, 0x42, 0x50, 0x01, 0x00, 0x05, 0x01, 0x57, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0xF7 } }, 1 },
        FaultCase { "IdentityOfOtherMaker", Request::identity, Fault::otherMaker, identityRequest,
                    { { 0xF0, 0x7E, 0x00, 0x06, 0x02, 0x41, 0x57, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0xF7 } }, 1 },
        FaultCase { "IdentityOfOtherFamily", Request::identity, Fault::otherFamily, identityRequest,
                    { { 0xF0, 0x7E, 0x00, 0x06, 0x02, 0x42, 0x58, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0xF7 } }, 1 },
        FaultCase { "AckOfOtherFamily", Request::clear, Fault::otherFamily, clearRequest, { ackWithFamilyBytes (0x01, 0x58) }, 1 },
        FaultCase { "AckFamilySwapped", Request::clear, Fault::familyBytesSwapped, clearRequest, { ackWithFamilyBytes (0x57, 0x01) }, 1 },
        FaultCase { "ClockInside", Request::clear, Fault::clockInside, clearRequest,
                    { { 0xF0, 0x42, 0x30, 0x00, 0xF8, 0x01, 0x57, 0x23, 0xF7 } }, 1 },
        FaultCase { "ActiveSensingInside", Request::clear, Fault::activeSensingInside, clearRequest,
                    { { 0xF0, 0x42, 0x30, 0x00, 0xFE, 0x01, 0x57, 0x23, 0xF7 } }, 1 },
        FaultCase { "Split", Request::clear, Fault::splitAcrossBuffers, clearRequest,
                    { { 0xF0, 0x42, 0x30, 0x00 }, { 0x01, 0x57, 0x23, 0xF7 } }, 1 },
        FaultCase { "Double", Request::clear, Fault::doubleReply, clearRequest, { ackReply() }, 2 },
        FaultCase { "RequestLost", Request::clear, Fault::requestLost, clearRequest, {}, 0 }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (SimulatedDevice, RefusedRequestsChangeNoSlotWhileSpoiledRepliesStillCarryTheRequestOut)
{
    SimulatedDevice device;
    device.setSlot (DeviceBank::oscillator, 1, SimulatedDevice::slotWithHeader (makeUnitBinary (DeviceBank::oscillator, "A", 4)));
    // Three faults are queued for the same request kind; the test expects one to be used per clear
    // request, in the order given.
    device.failNext (Request::clear, Fault::nak);
    device.failNext (Request::clear, Fault::requestLost);
    device.failNext (Request::clear, Fault::silence);

    device.receive (clearRequest);
    // After the nak the slot is still full.
    EXPECT_FALSE (device.slots (DeviceBank::oscillator)[1].isEmpty());

    device.receive (clearRequest);
    // A lost request is not carried out either.
    EXPECT_FALSE (device.slots (DeviceBank::oscillator)[1].isEmpty());

    device.receive (clearRequest);
    // Silence withholds only the reply: the clear itself took effect.
    EXPECT_TRUE (device.slots (DeviceBank::oscillator)[1].isEmpty());
}

TEST (SimulatedDevice, DelaysOnlyTheScriptedReply)
{
    SimulatedDevice device;
    device.delayNext (Request::search, 250);

    // Only the first reply carries the 250 ms; the next one is not delayed.
    EXPECT_EQ (device.receive (searchRequest)[0].delayMs, 250);
    EXPECT_EQ (device.receive (searchRequest)[0].delayMs, 0);
}
}
