/*
 * Table-driven tests of MidiMessageAnalyzer.analyze. Each case gives the raw bytes, the expected
 * kind, and the expected data, which is empty when not given. Messages are built with the
 * DeviceReplies helpers and changed one byte at a time with withByte. The fixture holds a
 * DeviceFamilyOverride for the length of each test. Cases cover each recognised function code,
 * wrong channel, family or maker bytes, and header replies cut or padded to chosen lengths.
 */
#include "midi/MidiMessageAnalyzer.h"

#include "midi/ByteConversions.h"
#include "midi/DeviceFamilyOverride.h"
#include "midi/DeviceReplies.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
using namespace pelto_test::replies;
using zarnet_midi::MessageKind;

Bytes header()
{
    // The slot header carried by every header-reply case.
    return slotHeader(0x04);
}

// A slot header reply cut or padded with zero data bytes to the length.
Bytes headerReplyOfLength(size_t length)
{
    Bytes message = headerReply(header());
    // Cuts or zero-pads the reply to one byte short of length and then ends it with the SysEx end
    // byte. For a length of 10: resize to 9 bytes, push 0xF7, 10 bytes in total.
    message.resize(length - 1, 0x00);
    message.push_back(0xF7);
    return message;
}

struct AnalyzerCase
{
    const char* name;
    Bytes message;
    MessageKind kind;
    std::optional<Bytes> data;
};

void PrintTo(const AnalyzerCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class MidiMessageAnalyzerTest : public ::testing::TestWithParam<AnalyzerCase>
{
protected:
    pelto_test::DeviceFamilyOverride family;
};

TEST_P(MidiMessageAnalyzerTest, ClassifiesTheMessage)
{
    const auto& testCase = GetParam();
    const auto information = zarnet_midi::MidiMessageAnalyzer().analyze(pelto_test::toMessage(testCase.message));

    EXPECT_EQ(information.getKind(), testCase.kind);
    // A missing expected value compares as empty data.
    EXPECT_EQ(pelto_test::toBytes(information.getData()), testCase.data.value_or(Bytes {}));
}

Bytes withByte(Bytes message, size_t index, uint8_t value)
{
    // Takes the message by value, so the base message a case builds on stays unchanged.
    message[index] = value;
    return message;
}

// Of the header-reply lengths tried, only 10, 48 and 60 are accepted. The 10-byte reply gives 32
// zero bytes as an empty slot; 48 and 60 give the header itself.
INSTANTIATE_TEST_SUITE_P(
    Replies, MidiMessageAnalyzerTest,
    ::testing::Values(
        AnalyzerCase { "ack", maker(0x23), MessageKind::Ack, {} },
        AnalyzerCase { "ack on any channel", withByte(maker(0x23), 2, 0x35), MessageKind::Ack, {} },
        AnalyzerCase { "ack with bit 7 of the function set", maker(0xA3), MessageKind::Ack, {} },
        AnalyzerCase { "not a channel message", withByte(maker(0x23), 2, 0x45), MessageKind::NoInformation, {} },
        AnalyzerCase { "maker message of seven bytes", Bytes { 0xF0, 0x42, 0x30, 0x00, 0x01, 0x57, 0x23 },
                       MessageKind::NoInformation, {} },
        AnalyzerCase { "another family", withByte(maker(0x23), 5, 0x58), MessageKind::NoInformation, {} },
        AnalyzerCase { "family bytes swapped", withByte(withByte(maker(0x23), 4, 0x57), 5, 0x01),
                       MessageKind::NoInformation, {} },
        AnalyzerCase { "nak", maker(0x24), MessageKind::Nak, {} },
        AnalyzerCase { "function 0x25", maker(0x25), MessageKind::NoInformation, {} },
        AnalyzerCase { "reply 0x26", maker(0x26), MessageKind::Reply26, {} },
        AnalyzerCase { "user error 0x27", maker(0x27), MessageKind::UserCommError, {} },
        AnalyzerCase { "user error 0x2B", maker(0x2B), MessageKind::UserCommError, {} },
        AnalyzerCase { "user error 0x2F", maker(0x2F), MessageKind::UserCommError, {} },
        AnalyzerCase { "function 0x30", maker(0x30), MessageKind::NoInformation, {} },
        AnalyzerCase { "reply 0x47", maker(0x47), MessageKind::Reply47, {} },
        AnalyzerCase { "reply 0x48", maker(0x48), MessageKind::Reply48, {} },
        AnalyzerCase { "user data dump", maker(0x4A, { 0x00, 0x01, 0xF7 }), MessageKind::UserDataDump, {} },
        AnalyzerCase { "header reply of 9 bytes", headerReplyOfLength(9), MessageKind::BrokenMessage, {} },
        AnalyzerCase { "header reply of 10 bytes is an empty slot", headerReplyOfLength(10),
                       MessageKind::UserSlotHeaderReply, Bytes(32, 0) },
        AnalyzerCase { "header reply of 11 bytes", headerReplyOfLength(11), MessageKind::BrokenMessage, {} },
        AnalyzerCase { "header reply of 30 bytes", headerReplyOfLength(30), MessageKind::BrokenMessage, {} },
        AnalyzerCase { "header reply of 47 bytes", headerReplyOfLength(47), MessageKind::BrokenMessage, {} },
        AnalyzerCase { "header reply of 48 bytes", headerReplyOfLength(48), MessageKind::UserSlotHeaderReply, header() },
        AnalyzerCase { "header reply of 60 bytes", headerReplyOfLength(60), MessageKind::UserSlotHeaderReply, header() },
        AnalyzerCase { "identity reply", identityReply(0x00), MessageKind::DeviceInquiryReply, identityReply(0x00) },
        AnalyzerCase { "identity reply of another maker", withByte(identityReply(0x00), 5, 0x41),
                       MessageKind::DeviceInquiryReply, withByte(identityReply(0x00), 5, 0x41) },
        AnalyzerCase { "identity reply of 16 bytes",
                       Bytes { 0xF0, 0x7E, 0x00, 0x06, 0x02, 0x42, 0x57, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0xF7 },
                       MessageKind::NoInformation, {} },
        AnalyzerCase { "identity request", withByte(identityReply(0x00), 4, 0x01), MessageKind::NoInformation, {} },
        AnalyzerCase { "short universal message", Bytes { 0xF0, 0x7E, 0xF7 }, MessageKind::NoInformation, {} },
        AnalyzerCase { "empty SysEx", Bytes { 0xF0, 0xF7 }, MessageKind::NoInformation, {} },
        AnalyzerCase { "a single byte", Bytes { 0xF0 }, MessageKind::NoInformation, {} },
        AnalyzerCase { "another maker's message", withByte(maker(0x23), 1, 0x41), MessageKind::NoInformation, {} }),
    [](const ::testing::TestParamInfo<AnalyzerCase>& info) {
        // gtest test names may hold only letters, digits and underscores, so every other character
        // becomes '_'.
        std::string name = info.param.name;
        for (auto& c : name)
            if (! std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });
}
