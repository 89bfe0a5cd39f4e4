/*
 * Tests UserData, the set of four slot banks, and the DataCenter singleton that holds the live
 * set. A typed suite runs the same checks on every record type, reaching each bank through
 * BankAccess. BankAccess pairs a record type with its named accessor, its free-slot search and the
 * line printed for a bad index. The checks cover in-range and out-of-range access, where any bad
 * index prints a line and yields one spare record per bank. They also cover the search for the
 * lowest free slot, copying and assignment, and the uncertain swap kept for each bank.
 */
#include "data/DataCenter.h"
#include "data/UserData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace
{
using namespace zarnet_data;

// The header is zeroed first, so unused name bytes and all other fields are 0; a name as long as
// the field or longer is cut to fit and then has no terminating zero.
UserSlotHeader makeSlotHeader(uint16_t target, const char* name)
{
    UserSlotHeader header;
    std::memset(&header, 0, sizeof(header));
    header.target = target;
    std::memcpy(header.name, name, std::min(std::strlen(name), sizeof(header.name)));
    return header;
}

// How the tests reach one bank through the named accessors.
template <class Record>
struct BankAccess;

// Only these four types are specialised; using BankAccess with any other type fails to compile
// because the primary template has no definition.
template <>
struct BankAccess<UserOscData>
{
    static UserOscData& get(UserData& data, int32_t i) { return data.getOscData(i); }
    static int32_t findFree(const UserData& data) { return data.findFreeOscSlot(); }
    // The tests expect this prefix, followed by the index and a newline, on stdout.
    static constexpr const char* errorLine = "User oscillator slot index error: ";
};

template <>
struct BankAccess<UserModFXData>
{
    static UserModFXData& get(UserData& data, int32_t i) { return data.getModFXData(i); }
    static int32_t findFree(const UserData& data) { return data.findFreeModFXSlot(); }
    static constexpr const char* errorLine = "User modulation fx slot index error: ";
};

template <>
struct BankAccess<UserDelFXData>
{
    static UserDelFXData& get(UserData& data, int32_t i) { return data.getDelFXData(i); }
    static int32_t findFree(const UserData& data) { return data.findFreeDelFXSlot(); }
    static constexpr const char* errorLine = "User delay fx slot index error: ";
};

template <>
struct BankAccess<UserRevFXData>
{
    static UserRevFXData& get(UserData& data, int32_t i) { return data.getRevFXData(i); }
    static int32_t findFree(const UserData& data) { return data.findFreeRevFXSlot(); }
    static constexpr const char* errorLine = "User reverb fx slot index error: ";
};

template <class Record>
class UserDataBankTest : public ::testing::Test
{
protected:
    using Access = BankAccess<Record>;
    static constexpr int32_t size = Record::numSlots;

    // Builds a received record for device slot slot with the given name.
    static Record onDevice(int32_t slot, const char* name)
    {
        return Record(slot, makeSlotHeader(static_cast<uint16_t>(0x300 | Record::moduleCode), name));
    }

    // gtest builds a new fixture for each test, so every test starts with an empty set.
    UserData data;
};

using RecordTypes = ::testing::Types<UserOscData, UserModFXData, UserDelFXData, UserRevFXData>;
TYPED_TEST_SUITE(UserDataBankTest, RecordTypes);

TYPED_TEST(UserDataBankTest, IndexInsideTheBankGivesTheSlotSilently)
{
    using Access = typename TestFixture::Access;
    // Capturing stdout across both loops shows that neither assignment nor lookup inside the bank
    // prints anything.
    testing::internal::CaptureStdout();
    for (int32_t i = 0; i < TestFixture::size; ++i)
        Access::get(this->data, i) = TestFixture::onDevice(i, ("Slot " + std::to_string(i)).c_str());
    for (int32_t i = 0; i < TestFixture::size; ++i)
    {
        EXPECT_EQ(Access::get(this->data, i).getDeviceSlotIndex(), i);
        // The named accessor and the template getData<TypeParam> must return the very same slot
        // object.
        EXPECT_EQ(&Access::get(this->data, i), &this->data.template getData<TypeParam>(i));
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TYPED_TEST(UserDataBankTest, IndexOutsideTheBankPrintsAndGivesTheSpare)
{
    using Access = typename TestFixture::Access;
    // The indices test the range check just past each end of the bank and at both extremes of
    // int32_t.
    const int32_t badIndices[] = { TestFixture::size, -1, TestFixture::size + 100, INT32_MIN, INT32_MAX };

    TypeParam* spare = nullptr;
    for (const int32_t index : badIndices)
    {
        SCOPED_TRACE(index);
        testing::internal::CaptureStdout();
        TypeParam& record = Access::get(this->data, index);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  std::string(Access::errorLine) + std::to_string(index) + "\n");
        // The first bad access fixes the spare's address; every later bad index must give the same
        // object.
        if (spare == nullptr)
            spare = &record;
        EXPECT_EQ(&record, spare);
    }

    // Writing through a bad index lands in the spare, never in a real slot.
    testing::internal::CaptureStdout();
    Access::get(this->data, -1) = TestFixture::onDevice(0, "Spare");
    // The line printed for index -1 is discarded; it was captured only to keep the output quiet.
    testing::internal::GetCapturedStdout();
    for (int32_t i = 0; i < TestFixture::size; ++i)
        EXPECT_EQ(Access::get(this->data, i).getState(), kUserSlotStateEmpty);
    EXPECT_EQ(spare->getName(), "Spare");

    testing::internal::CaptureStdout();
    const UserData& constData = this->data;
    // The const overload of getData also falls back to the spare and prints the same line.
    EXPECT_EQ(&constData.template getData<TypeParam>(TestFixture::size), spare);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              std::string(Access::errorLine) + std::to_string(TestFixture::size) + "\n");
}

TYPED_TEST(UserDataBankTest, FreeSlotIsTheLowestEmptyOne)
{
    using Access = typename TestFixture::Access;
    EXPECT_EQ(Access::findFree(this->data), 0);

    for (int32_t i = 0; i < TestFixture::size; ++i)
    {
        // Even slots get received records and odd ones loaded binaries, so every slot holds a unit
        // and none is free.
        if (i % 2 == 0)
            Access::get(this->data, i) = TestFixture::onDevice(i, "On device");
        else
        {
            juce::MemoryBlock binary(64, true);
            binary[0] = static_cast<char>(TypeParam::moduleCode);
            Access::get(this->data, i) = TypeParam(binary);
        }
    }
    EXPECT_EQ(Access::findFree(this->data), -1);
    EXPECT_EQ(this->data.template findFreeSlot<TypeParam>(), -1);

    // Emptying the last slot and then slot 3 shows that the search returns the lowest empty index,
    // not the most recently freed one.
    Access::get(this->data, TestFixture::size - 1) = TypeParam();
    EXPECT_EQ(Access::findFree(this->data), TestFixture::size - 1);
    Access::get(this->data, 3) = TypeParam();
    EXPECT_EQ(Access::findFree(this->data), 3);

    // A received header with no unit counts as free.
    Access::get(this->data, 1) = TypeParam(1, makeSlotHeader(0, ""));
    EXPECT_EQ(Access::findFree(this->data), 1);
}

TYPED_TEST(UserDataBankTest, CopyTakesTheSparesAssignmentKeepsThem)
{
    using Access = typename TestFixture::Access;
    // The capture silences the lines printed for index -1 throughout the test.
    testing::internal::CaptureStdout();
    Access::get(this->data, -1) = TestFixture::onDevice(0, "Source spare");
    Access::get(this->data, 0) = TestFixture::onDevice(9, "Source slot");
    Access::get(this->data, TestFixture::size - 1) = TypeParam(juce::MemoryBlock(10, true));

    UserData copy(this->data);
    EXPECT_EQ(Access::get(copy, -1).getName(), "Source spare");
    EXPECT_EQ(Access::get(copy, 0).getName(), "Source slot");

    UserData assigned;
    Access::get(assigned, -1) = TestFixture::onDevice(0, "Own spare");
    Access::get(assigned, 1) = TestFixture::onDevice(1, "Overwritten");
    // Assignment copies every slot, so slot 1 becomes empty like the source, yet the target keeps
    // its own spare, unlike the copy constructor above.
    assigned = this->data;
    EXPECT_EQ(Access::get(assigned, -1).getName(), "Own spare");
    EXPECT_EQ(Access::get(assigned, 0).getName(), "Source slot");
    EXPECT_EQ(Access::get(assigned, 0).getDeviceSlotIndex(), 9);
    EXPECT_EQ(Access::get(assigned, 0).getState(), kUserSlotStateOnDevice);
    EXPECT_EQ(Access::get(assigned, 1).getState(), kUserSlotStateEmpty);
    EXPECT_EQ(Access::get(assigned, TestFixture::size - 1).getState(), kUserSlotStateLoaded);
    EXPECT_EQ(Access::get(assigned, TestFixture::size - 1).getUnitBinary().getSize(), 10u);
    testing::internal::GetCapturedStdout();
}

// The uncertain swap belongs to the records' indices: it goes wherever they
// go, and a set without one (a received set) takes it away.
TYPED_TEST(UserDataBankTest, AnUncertainSwapGoesWithTheRecords)
{
    EXPECT_FALSE(this->data.template getUncertainSwap<TypeParam>().has_value());
    this->data.template setUncertainSwap<TypeParam>(UncertainSwap { 2, 0 });

    const UserData copy(this->data);
    ASSERT_TRUE(copy.getUncertainSwap<TypeParam>().has_value());
    EXPECT_EQ(copy.getUncertainSwap<TypeParam>()->first, 2);
    EXPECT_EQ(copy.getUncertainSwap<TypeParam>()->second, 0);

    UserData assigned;
    assigned = this->data;
    ASSERT_TRUE(assigned.getUncertainSwap<TypeParam>().has_value());
    EXPECT_EQ(assigned.getUncertainSwap<TypeParam>()->first, 2);

    // A default-constructed set carries no swap, so assigning it clears this one.
    assigned = UserData();
    EXPECT_FALSE(assigned.getUncertainSwap<TypeParam>().has_value());
}

TEST(UserData, BanksAreIndependent)
{
    UserData data;
    data.getOscData(0) = UserOscData(0, makeSlotHeader(0x0304, "Osc"));
    data.getRevFXData(0) = UserRevFXData(0, makeSlotHeader(0x0303, "Rev"));
    // Filling slot 0 of the oscillator and reverb banks moves only their free slot to 1; the other
    // two banks stay at 0.
    EXPECT_EQ(data.findFreeOscSlot(), 1);
    EXPECT_EQ(data.findFreeModFXSlot(), 0);
    EXPECT_EQ(data.findFreeDelFXSlot(), 0);
    EXPECT_EQ(data.findFreeRevFXSlot(), 1);

    // Setting a swap on the delay bank leaves the other three banks without one.
    data.setUncertainSwap<UserDelFXData>(UncertainSwap { 1, 3 });
    EXPECT_FALSE(data.getUncertainSwap<UserOscData>().has_value());
    EXPECT_FALSE(data.getUncertainSwap<UserModFXData>().has_value());
    EXPECT_TRUE(data.getUncertainSwap<UserDelFXData>().has_value());
    EXPECT_FALSE(data.getUncertainSwap<UserRevFXData>().has_value());
}

TEST(DataCenter, OneInstanceHoldingAnEmptySlotSetAtStart)
{
    auto* center = DataCenter::getInstance();
    ASSERT_NE(center, nullptr);
    EXPECT_EQ(DataCenter::getInstance(), center);

    UserData& data = center->getUserData();
    EXPECT_EQ(data.findFreeOscSlot(), 0);
    EXPECT_EQ(data.findFreeModFXSlot(), 0);
    EXPECT_EQ(data.findFreeDelFXSlot(), 0);
    EXPECT_EQ(data.findFreeRevFXSlot(), 0);

    data.getDelFXData(2) = UserDelFXData(2, makeSlotHeader(0x0302, "Delay"));
    EXPECT_EQ(DataCenter::getInstance()->getUserData().getDelFXData(2).getName(), "Delay");
    // No fixture deletes DataCenter here, so the shared set is reset by hand to keep the Delay
    // record out of later tests.
    data = UserData();
}
}
