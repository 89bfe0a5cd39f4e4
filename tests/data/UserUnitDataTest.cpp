/*
 * Checks UserUnitData, which builds a unit binary from a header and a payload and keeps the
 * builder's message. A default object, or one whose build failed, has an empty binary, platform 0
 * and module -1. A successful build gives an empty message, the platform still in the high byte of
 * the target (0x300 here) and the module from the low byte.
 */
#include "data/UserUnitData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace
{
UserUnitHeader makeHeader(int platform, int module)
{
    UserUnitHeader header;
    std::memset(&header, 0, sizeof(header));
    header.target = static_cast<uint16_t>((platform << 8) | module);
    header.version = packUserUnitVersion(1, 2, 3);
    std::strcpy(header.name, "Unit");
    return header;
}

juce::MemoryBlock makePayload(const char* magic, size_t size)
{
    juce::MemoryBlock payload(size, true);
    payload.copyFrom(magic, 0, std::min<size_t>(4, size));
    return payload;
}

TEST(UserUnitData, DefaultIsEmptyAndUninitialized)
{
    const zarnet_data::UserUnitData unit;
    EXPECT_TRUE(unit.getUnitBinary().isEmpty());
    EXPECT_EQ(unit.getMessage(), "Uninitialized data.");
    EXPECT_EQ(unit.getPlatform(), 0);
    EXPECT_EQ(unit.getModule(), -1);
}

TEST(UserUnitData, BuildsTheUnitBinaryFromHeaderAndPayload)
{
    const auto header = makeHeader(kUserUnitPlatformVoramiDigital, kUserUnitModuleRevFX);
    const auto payload = makePayload("UREV", 40);
    const zarnet_data::UserUnitData unit(header, payload);

    EXPECT_EQ(unit.getMessage(), "");
    // 1156 is a fixed overhead: 1024 bytes before the payload and 132 bytes after it.
    ASSERT_EQ(unit.getUnitBinary().getSize(), 40u + 1156u);
    EXPECT_EQ(std::memcmp(unit.getUnitBinary().getData(), &header, 1020), 0);
    // Byte 1020 is the low byte of the payload size, 40.
    EXPECT_EQ(unit.getUnitBinary()[1020], 40);
    EXPECT_EQ(std::memcmp(static_cast<const char*>(unit.getUnitBinary().getData()) + 1024, payload.getData(), 40), 0);
    EXPECT_EQ(unit.getPlatform(), 0x300);
    EXPECT_EQ(unit.getModule(), kUserUnitModuleRevFX);
}

TEST(UserUnitData, KeepsTheBuilderMessageWhenTheBinaryCannotBeBuilt)
{
    const zarnet_data::UserUnitData unit(makeHeader(kUserUnitPlatformVoramiDigital, kUserUnitModuleModFX),
                                         makePayload("UOSC", 40));
    EXPECT_TRUE(unit.getUnitBinary().isEmpty());
    // A modfx target with an osc magic fails, and the builder's text comes through unchanged.
    EXPECT_EQ(unit.getMessage(), "Binary magic bytes do not match the manifest's declared target module.");
    EXPECT_EQ(unit.getPlatform(), 0);
    EXPECT_EQ(unit.getModule(), -1);
}

TEST(UserUnitData, PlatformAndModuleOfEachTarget)
{
    const zarnet_data::UserUnitData velmoque(makeHeader(kUserUnitPlatformVelmoque, kUserUnitModuleGlobal),
                                             makePayload("UGLB", 4));
    EXPECT_EQ(velmoque.getPlatform(), 0x100);
    EXPECT_EQ(velmoque.getModule(), kUserUnitModuleGlobal);

    zarnet_data::UserUnitData assigned;
    // Assignment carries over the binary and the empty message alike.
    assigned = velmoque;
    EXPECT_EQ(assigned.getUnitBinary(), velmoque.getUnitBinary());
    EXPECT_EQ(assigned.getMessage(), "");
}
}
