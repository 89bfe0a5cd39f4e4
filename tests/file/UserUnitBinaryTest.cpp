/*
 * Checks buildUserUnitBinary and its fixed layout: the header's first 1020 bytes, then the payload
 * size as a little-endian 32-bit word at 1020, then the payload from 1024, then zeros up to
 * payload size plus 1156. It also covers header validity, the one-line header description, and how
 * versions are packed and shown. On failure the builder returns null, leaves the size untouched
 * and sets a message. On success it leaves the message untouched.
 */
#include "file/UserUnitBinary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
UserUnitHeader makeHeader(int module, const char* name = "Unit")
{
    UserUnitHeader header;
    std::memset(&header, 0, sizeof(header));
    header.target = static_cast<uint16_t>((kUserUnitPlatformVoramiDigital << 8) | module);
    header.api = packUserUnitVersion(1, 0, 0);
    header.dev_id = 0xABCD;
    header.prg_id = 1;
    header.version = packUserUnitVersion(1, 2, 3);
    std::memcpy(header.name, name, std::min(std::strlen(name), sizeof(header.name)));
    return header;
}

std::vector<uint8_t> makePayload(const char* magic, size_t size)
{
    std::vector<uint8_t> payload(size);
    // Byte i gets i*7+1, so any shifted or lost payload byte shows up in the comparison. The magic
    // then overwrites the first four bytes.
    for (size_t i = 0; i < size; ++i)
        payload[i] = static_cast<uint8_t>(i * 7 + 1);
    for (size_t i = 0; i < std::min<size_t>(4, size); ++i)
        payload[i] = static_cast<uint8_t>(magic[i]);
    return payload;
}

struct Built
{
    std::unique_ptr<uint8_t[]> binary;
    // Sentinels that show whether the builder wrote the size or the message.
    size_t size = 4242;
    std::string message = "before";
};

Built build(const UserUnitHeader& header, const std::vector<uint8_t>& payload)
{
    Built built;
    // An empty payload is passed as nullptr with size 0.
    built.binary = buildUserUnitBinary(header, payload.empty() ? nullptr : payload.data(), payload.size(),
                                       built.size, built.message);
    return built;
}

TEST(UserUnitBinary, HeaderPayloadAndTrailingZeros)
{
    auto header = makeHeader(kUserUnitModuleOsc);
    header.payload_size = 0xDEADBEEF;   // replaced by the builder
    const auto payload = makePayload("UOSC", 100);

    const auto built = build(header, payload);

    ASSERT_NE(built.binary, nullptr) << built.message;
    ASSERT_EQ(built.size, 1256u);
    EXPECT_EQ(built.message, "before");
    const uint8_t* bytes = built.binary.get();
    // The header, with 0xDEADBEEF in it, still matches the first 1020 bytes, while 1020 holds the
    // real size, 100, so that value never reaches the output.
    EXPECT_EQ(std::memcmp(bytes, &header, 1020), 0);
    EXPECT_EQ(bytes[1020], 100);
    EXPECT_EQ(bytes[1021], 0);
    EXPECT_EQ(bytes[1022], 0);
    EXPECT_EQ(bytes[1023], 0);
    EXPECT_EQ(std::memcmp(bytes + 1024, payload.data(), payload.size()), 0);
    // Bytes 1124 to 1255, after the 100 payload bytes, must all be zero.
    for (size_t i = 1124; i < 1256; ++i)
        ASSERT_EQ(bytes[i], 0) << "byte " << i;
}

TEST(UserUnitBinary, PayloadSizeFieldIsLittleEndian)
{
    const auto built = build(makeHeader(kUserUnitModuleModFX), makePayload("UMOD", 0x10203));
    ASSERT_NE(built.binary, nullptr) << built.message;
    EXPECT_EQ(built.size, 0x10203u + 1156u);
    // 0x10203 is stored low byte first.
    const uint8_t expected[] = { 0x03, 0x02, 0x01, 0x00 };
    EXPECT_EQ(std::memcmp(built.binary.get() + 1020, expected, 4), 0);
}

TEST(UserUnitBinary, EachModuleNeedsItsOwnMagic)
{
    const char* magics[] = { "UGLB", "UMOD", "UDEL", "UREV", "UOSC" };
    // Every module is tried with every magic, and only a module equal to its magic's index in the
    // array builds.
    for (int module = 0; module < 5; ++module)
        for (int magic = 0; magic < 5; ++magic)
        {
            SCOPED_TRACE(std::to_string(module) + " " + magics[magic]);
            const auto built = build(makeHeader(module), makePayload(magics[magic], 16));
            if (module == magic)
            {
                EXPECT_NE(built.binary, nullptr);
                EXPECT_EQ(built.size, 16u + 1156u);
            }
            else
            {
                EXPECT_EQ(built.binary, nullptr);
                EXPECT_EQ(built.size, 4242u);
                EXPECT_EQ(built.message, "Binary magic bytes do not match the manifest's declared target module.");
            }
        }
}

TEST(UserUnitBinary, PayloadShorterThanTheMagicFails)
{
    // Payloads of 0 to 3 bytes cannot hold the magic and fail with the mismatch message.
    for (size_t size = 0; size < 4; ++size)
    {
        SCOPED_TRACE(size);
        const auto built = build(makeHeader(kUserUnitModuleOsc), makePayload("UOSC", size));
        EXPECT_EQ(built.binary, nullptr);
        EXPECT_EQ(built.size, 4242u);
        EXPECT_EQ(built.message, "Binary magic bytes do not match the manifest's declared target module.");
    }

    const auto justTheMagic = build(makeHeader(kUserUnitModuleOsc), makePayload("UOSC", 4));
    EXPECT_NE(justTheMagic.binary, nullptr);
    EXPECT_EQ(justTheMagic.size, 1160u);
}

TEST(UserUnitBinary, InvalidHeaderIsRefusedWithItsDescription)
{
    // Module 5 is refused, and the message puts the header's description directly after the fixed
    // text.
    auto header = makeHeader(5, "Bad");
    const auto built = build(header, makePayload("UOSC", 8));
    EXPECT_EQ(built.binary, nullptr);
    EXPECT_EQ(built.size, 4242u);
    EXPECT_EQ(built.message,
              "Unit binary header is invalid.\"Bad\" v1.02-3 api:1.00-0 did:0000ABCD uid:00000001");
}

TEST(UserUnitHeaderValidity, TargetFieldsAndNameTerminator)
{
    struct Case
    {
        uint16_t target;
        bool terminated;
        bool valid;
    };
    // The high byte is the platform, bit 15 included, and the module is read from bits 0 to 6.
    // Platforms 0, 1 and 3 pass while 4 and 0x83 fail; modules 5 and 0x7F fail. A name with no
    // zero in its 14 bytes fails too.
    const Case cases[] = {
        { 0x0304, true, true },
        { 0x0000, true, true },
        { 0x0100, true, true },
        { 0x0384, true, true },    // bit 7 is not examined
        { 0x0404, true, false },   // platform 4
        { 0x8304, true, false },   // bit 15 counts as part of the platform byte
        { 0x0305, true, false },   // module 5
        { 0x037F, true, false },
        { 0x0304, false, false },  // 14 name bytes without a zero
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.target);
        auto header = makeHeader(0);
        header.target = c.target;
        if (!c.terminated)
            std::memset(header.name, 'x', sizeof(header.name));
        EXPECT_EQ(isUserUnitHeaderValid(header), c.valid);
    }
}

TEST(UserUnitHeaderDescription, OneLineWithHexIds)
{
    auto header = makeHeader(kUserUnitModuleOsc, "Saw Osc");
    header.dev_id = 0x1234abcd;
    header.prg_id = 0xFFFFFFFF;
    header.api = packUserUnitVersion(2, 10, 0);
    header.version = packUserUnitVersion(120, 5, 0);
    // Major version 120 shows as 99, and ids print as eight upper-case hex digits.
    EXPECT_EQ(describeUserUnitHeader(header), "\"Saw Osc\" v99.05-0 api:2.10-0 did:1234ABCD uid:FFFFFFFF");

    std::memset(header.name, 'n', sizeof(header.name));   // no terminator: stops at the field's end
    EXPECT_EQ(describeUserUnitHeader(header),
              "\"nnnnnnnnnnnnnn\" v99.05-0 api:2.10-0 did:1234ABCD uid:FFFFFFFF");
}

TEST(UserUnitVersion, DisplayClampsEachPartTo99)
{
    struct Case
    {
        uint8_t major, minor, patch;
        const char* text;
    };
    // Major and patch are not padded, minor has two digits, and any part above 99 shows as 99.
    const Case cases[] = {
        { 1, 2, 3, "1.02-3" },
        { 120, 5, 0, "99.05-0" },
        { 0, 0, 0, "0.00-0" },
        { 99, 99, 99, "99.99-99" },
        { 100, 127, 255, "99.99-99" },
        { 12, 34, 56, "12.34-56" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatUserUnitVersion(c.major, c.minor, c.patch), c.text);
}

TEST(UserUnitVersion, PackedFieldsAreSevenBitsEach)
{
    const uint32_t packed = packUserUnitVersion(1, 2, 3);
    // Major sits from bit 16, minor from bit 8, patch from bit 0. Each getter keeps 7 bits, so
    // 0xFFFFFFFF gives 0x7F for every part.
    EXPECT_EQ(packed, 0x010203u);
    EXPECT_EQ(getUserUnitVersionMajor(0xFFFFFFFF), 0x7F);
    EXPECT_EQ(getUserUnitVersionMinor(0xFFFFFFFF), 0x7F);
    EXPECT_EQ(getUserUnitVersionPatch(0xFFFFFFFF), 0x7F);
    EXPECT_EQ(getUserUnitVersionMinor(packed), 2);
    EXPECT_EQ(formatPackedUserUnitVersion(packed), "1.02-3");
}
}
