/*
 * Checks the slot records of the four user unit banks through one typed suite, so each behaviour
 * holds for the osc, modfx, delfx and revfx records alike. A record is made in one of four ways:
 * empty, from a slot index with a received header or its raw bytes, or from a unit binary built by
 * UserUnitData. The tests then follow how its index, state, header and display texts change under
 * setSlotIndex, setDeviceSlotIndex, copying and assignment. Two plain tests check at compile time
 * that banks do not mix, and check that reads racing a writer thread are never torn.
 */
#include "data/UserDelFXData.h"
#include "data/UserModFXData.h"
#include "data/UserOscData.h"
#include "data/UserRevFXData.h"
#include "data/UserUnitData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <type_traits>

namespace
{
using namespace zarnet_data;

// Zeroing the whole header first gives padding and unset fields defined bytes, so the byte
// comparison in sameHeader is meaningful. The name is cut at the field size and copied without its
// terminator; the zeros left behind end any shorter name.
UserSlotHeader makeSlotHeader(uint16_t target, const char* name = "Unit")
{
    UserSlotHeader header;
    std::memset(&header, 0, sizeof(header));
    header.target = target;
    header.api = packUserUnitVersion(1, 0, 0);
    header.version = packUserUnitVersion(1, 2, 3);
    header.dev_id = 9;
    std::memcpy(header.name, name, std::min(std::strlen(name), sizeof(header.name)));
    return header;
}

// A unit binary as the file import makes it.
template <class Record>
juce::MemoryBlock makeUnitBinary(const char* name = "Loaded")
{
    // Indexed by Record::moduleCode, so each record type's payload starts with the magic that
    // matches its own module.
    const char* magics[] = { "UGLB", "UMOD", "UDEL", "UREV", "UOSC" };
    UserUnitHeader header;
    std::memset(&header, 0, sizeof(header));
    // The target word 0x300 | moduleCode puts 3 in the high (platform) byte and the record's
    // module in the low byte. The slot header is then laid over the start of the zeroed unit
    // header.
    const auto slotHeader = makeSlotHeader(static_cast<uint16_t>(0x300 | Record::moduleCode), name);
    std::memcpy(&header, &slotHeader, sizeof(slotHeader));
    juce::MemoryBlock payload(8, true);
    payload.copyFrom(magics[Record::moduleCode], 0, 4);
    const UserUnitData unit(header, payload);
    // If the build failed, every later check on a loaded record would quietly test the empty case
    // instead.
    EXPECT_FALSE(unit.getUnitBinary().isEmpty()) << unit.getMessage();
    return unit.getUnitBinary();
}

bool sameHeader(const UserSlotHeader& a, const UserSlotHeader& b)
{
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

// Holds nothing; it exists so that TYPED_TEST_SUITE runs each test once per type in RecordTypes.
template <class Record>
class UserSlotDataTest : public ::testing::Test
{
};

using RecordTypes = ::testing::Types<UserOscData, UserModFXData, UserDelFXData, UserRevFXData>;
TYPED_TEST_SUITE(UserSlotDataTest, RecordTypes);

TYPED_TEST(UserSlotDataTest, StateOfEachWayARecordIsMade)
{
    struct Case
    {
        const char* label;
        TypeParam record;
        int32_t deviceSlotIndex;
        UserSlotState state;
        bool hasBinary;
    };
    // A target word of 0 makes a received slot Empty even with an index. An empty binary also
    // gives Empty, and only a non-empty binary gives Loaded, with index -1.
    const Case cases[] = {
        { "empty", TypeParam(), -1, kUserSlotStateEmpty, false },
        { "received for slot 3", TypeParam(3, makeSlotHeader(0x0304)), 3, kUserSlotStateOnDevice, false },
        { "received empty slot 5", TypeParam(5, makeSlotHeader(0)), 5, kUserSlotStateEmpty, false },
        { "loaded from a file", TypeParam(makeUnitBinary<TypeParam>()), -1, kUserSlotStateLoaded, true },
        { "loaded from an empty binary", TypeParam(juce::MemoryBlock()), -1, kUserSlotStateEmpty, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.record.getDeviceSlotIndex(), c.deviceSlotIndex);
        EXPECT_EQ(c.record.getState(), c.state);
        EXPECT_EQ(c.record.getUnitBinary().isEmpty(), !c.hasBinary);
    }
}

TYPED_TEST(UserSlotDataTest, HeaderComesFromTheDeviceBytesOrTheBinary)
{
    const auto received = makeSlotHeader(0x0301, "Chorus");
    uint8_t rawBytes[32];
    // Feeds the byte-array constructor exactly the first 32 bytes that the header constructor
    // gets.
    std::memcpy(rawBytes, &received, sizeof(rawBytes));

    EXPECT_TRUE(sameHeader(TypeParam(2, received).getSlotHeader(), received));
    const TypeParam fromBytes(2, rawBytes);
    EXPECT_TRUE(sameHeader(fromBytes.getSlotHeader(), received));
    EXPECT_EQ(fromBytes.getState(), kUserSlotStateOnDevice);

    const auto binary = makeUnitBinary<TypeParam>();
    const TypeParam loaded(binary);
    // A loaded record's header is the first 32 bytes of its binary.
    EXPECT_EQ(std::memcmp(&loaded.getSlotHeader(), binary.getData(), 32), 0);
    EXPECT_EQ(loaded.getUnitBinary(), binary);
    EXPECT_NE(loaded.getUnitBinary().getData(), binary.getData());   // its own copy

    UserSlotHeader allZero;
    std::memset(&allZero, 0, sizeof(allZero));
    EXPECT_TRUE(sameHeader(TypeParam().getSlotHeader(), allZero));
    EXPECT_TRUE(sameHeader(TypeParam(juce::MemoryBlock()).getSlotHeader(), allZero));
}

// setSlotIndex always stores the index, but only a Loaded record changes state, to OnDevice.
// setDeviceSlotIndex stores the index and leaves the state alone.
TYPED_TEST(UserSlotDataTest, SetSlotIndexTurnsOnlyALoadedUnitIntoOnDevice)
{
    TypeParam loaded(makeUnitBinary<TypeParam>());
    loaded.setSlotIndex(5);
    EXPECT_EQ(loaded.getDeviceSlotIndex(), 5);
    EXPECT_EQ(loaded.getState(), kUserSlotStateOnDevice);

    TypeParam onDevice(2, makeSlotHeader(0x0304));
    onDevice.setSlotIndex(7);
    EXPECT_EQ(onDevice.getDeviceSlotIndex(), 7);
    EXPECT_EQ(onDevice.getState(), kUserSlotStateOnDevice);

    TypeParam empty;
    empty.setSlotIndex(1);
    EXPECT_EQ(empty.getDeviceSlotIndex(), 1);
    EXPECT_EQ(empty.getState(), kUserSlotStateEmpty);

    TypeParam moved(makeUnitBinary<TypeParam>());
    moved.setDeviceSlotIndex(4);   // a swap on the device moves the index alone
    EXPECT_EQ(moved.getDeviceSlotIndex(), 4);
    EXPECT_EQ(moved.getState(), kUserSlotStateLoaded);
}

TYPED_TEST(UserSlotDataTest, TextsShowOnlyForAUnitInTheSlot)
{
    // "Thirteen char" is 13 bytes, so it fits the 14-byte name field with a zero after it. Version
    // 1,2,3 shows as "1.02-3", with the minor part padded to two digits.
    TypeParam loaded(makeUnitBinary<TypeParam>("Thirteen char"));
    EXPECT_EQ(loaded.getName(), "Thirteen char");
    EXPECT_EQ(loaded.getVersionString(), "1.02-3");
    EXPECT_EQ(loaded.getApiString(), "1.00-0");

    loaded.setSlotIndex(5);
    EXPECT_EQ(loaded.getName(), "Thirteen char");
    EXPECT_EQ(loaded.getVersionString(), "1.02-3");
    EXPECT_EQ(loaded.getApiString(), "1.00-0");

    const TypeParam received(0, makeSlotHeader(0x0100, "Received"));
    EXPECT_EQ(received.getName(), "Received");

    // An empty device slot: target word 0, whatever the other bytes hold.
    const TypeParam emptySlot(1, makeSlotHeader(0, "Leftover"));
    EXPECT_EQ(emptySlot.getName(), "");
    EXPECT_EQ(emptySlot.getVersionString(), "");
    EXPECT_EQ(emptySlot.getApiString(), "");

    // A loaded binary whose header carries no target shows nothing either.
    juce::MemoryBlock untargeted(1200, true);
    // A zero-filled 1200-byte block still loads as Loaded, but its zero target word hides the name
    // and version texts.
    untargeted.copyFrom("Name", 18, 4);
    const TypeParam noTarget(untargeted);
    EXPECT_EQ(noTarget.getState(), kUserSlotStateLoaded);
    EXPECT_EQ(noTarget.getName(), "");
    EXPECT_EQ(noTarget.getVersionString(), "");
}

TYPED_TEST(UserSlotDataTest, NameStopsAtTheFieldEndWithoutATerminator)
{
    auto header = makeSlotHeader(0x0304);
    // With all 14 name bytes filled there is no terminator, and getName returns exactly those 14
    // bytes.
    std::memset(header.name, 'a', sizeof(header.name));
    EXPECT_EQ(TypeParam(0, header).getName(), "aaaaaaaaaaaaaa");
}

TYPED_TEST(UserSlotDataTest, CopyAndAssignmentTakeAllFourMembers)
{
    TypeParam source(makeUnitBinary<TypeParam>("Source"));
    // No constructor gives a Loaded record index 6, so the copies below must carry both index and
    // state over.
    source.setDeviceSlotIndex(6);

    const TypeParam copy(source);
    EXPECT_EQ(copy.getUnitBinary(), source.getUnitBinary());
    EXPECT_TRUE(sameHeader(copy.getSlotHeader(), source.getSlotHeader()));
    EXPECT_EQ(copy.getDeviceSlotIndex(), 6);
    EXPECT_EQ(copy.getState(), kUserSlotStateLoaded);

    TypeParam assigned(3, makeSlotHeader(0x0304, "Other"));
    assigned = source;
    EXPECT_EQ(assigned.getUnitBinary(), source.getUnitBinary());
    EXPECT_TRUE(sameHeader(assigned.getSlotHeader(), source.getSlotHeader()));
    EXPECT_EQ(assigned.getDeviceSlotIndex(), 6);
    EXPECT_EQ(assigned.getState(), kUserSlotStateLoaded);

    // Assigning a default record resets to index -1, an empty binary and the Empty state.
    assigned = TypeParam();
    EXPECT_TRUE(assigned.getUnitBinary().isEmpty());
    EXPECT_EQ(assigned.getDeviceSlotIndex(), -1);
    EXPECT_EQ(assigned.getState(), kUserSlotStateEmpty);
}

TEST(UserSlotData, RecordsOfDifferentBanksDoNotMix)
{
    // Records of one bank can be neither assigned from nor constructed from another bank's record.
    // The osc and modfx banks have 16 slots, delfx and revfx 8.
    static_assert(!std::is_assignable<UserOscData&, const UserModFXData&>::value, "");
    static_assert(!std::is_assignable<UserDelFXData&, const UserRevFXData&>::value, "");
    static_assert(!std::is_constructible<UserOscData, const UserRevFXData&>::value, "");
    static_assert(UserOscData::numSlots == 16 && UserModFXData::numSlots == 16, "");
    static_assert(UserDelFXData::numSlots == 8 && UserRevFXData::numSlots == 8, "");
}

// The write job moves and marks records from its own thread while the lists
// read them; every read must see a whole value that was written.
TEST(UserSlotData, SlotIndexAndStateStayWholeAcrossThreads)
{
    UserOscData record(makeUnitBinary<UserOscData>());
    std::atomic<bool> done { false };

    std::thread writer([&record, &done] {
        for (int32_t i = 0; i < 20000; ++i)
        {
            // 0x7FFF0000 and 0x0000FFFF differ in both 16-bit halves, so a torn read would give
            // 0x7FFFFFFF or 0, and the reader's check rejects both.
            record.setDeviceSlotIndex(i % 2 == 0 ? 0x7FFF0000 : 0x0000FFFF);
            // Turns the state to OnDevice once, midway through. The index 3 is overwritten on the
            // very next pass.
            if (i == 10000)
                record.setSlotIndex(3);
        }
        done = true;
    });

    int reads = 0;
    // The reads == 0 test forces at least one read even if the writer finishes first.
    while (!done || reads == 0)
    {
        const auto index = record.getDeviceSlotIndex();
        EXPECT_TRUE(index == -1 || index == 3 || index == 0x7FFF0000 || index == 0x0000FFFF) << index;
        const auto state = record.getState();
        EXPECT_TRUE(state == kUserSlotStateLoaded || state == kUserSlotStateOnDevice) << state;
        // A copy taken mid-write must still be a whole record, carrying the name from its binary.
        const UserOscData snapshot(record);
        EXPECT_EQ(snapshot.getName(), "Loaded");
        ++reads;
    }
    writer.join();

    // The last pass, i = 19999, is odd, so the index ends at 0x0000FFFF. The state has stayed
    // OnDevice since step 10000.
    EXPECT_EQ(record.getState(), kUserSlotStateOnDevice);
    EXPECT_EQ(record.getDeviceSlotIndex(), 0x0000FFFF);
}
}
