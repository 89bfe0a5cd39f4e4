/*
 * Drives WriteUserDataProcess against the simulated device of SimulatedDeviceJobTest. Each test
 * lays unit headers or whole binaries into device slots and fills a UserData list whose records
 * either name a device slot or carry a unit block. It then runs the job through runJob and checks
 * the device's request log, the slots the device ends with, the states and indices the job writes
 * back into the list, and the progress and texts it reports. Faults and delays are armed on the
 * device before the job starts, and cancels are passed to runJob as callbacks. The later tests
 * rotate whole banks and lose swaps, some of them between look-alike units, and check that the
 * next send either restores the list or writes nothing and keeps the bank marked uncertain.
 */
#include "midi/SimulatedDeviceJobFixture.h"
#include "midi/DeviceReplies.h"
#include "midi/MidiCommunicationResult.h"
#include "midi/WriteUserDataProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <thread>

namespace pelto_test
{
namespace
{
using namespace zarnet_midi;
using zarnet_data::UserData;

// Maker requests on the simulated device's channel 3.
const Bytes swapPrefix { 0xF0, 0x42, 0x33, 0x00, 0x01, 0x57, 0x1E };
// Only the seventh byte tells these requests apart. The log is filtered on these seven bytes
// alone, while the bank byte at index 7 and the slot bytes after it vary from request to request.
const Bytes clearPrefix { 0xF0, 0x42, 0x33, 0x00, 0x01, 0x57, 0x1B };
const Bytes dumpPrefix { 0xF0, 0x42, 0x33, 0x00, 0x01, 0x57, 0x4A };
const Bytes headerRequestPrefix { 0xF0, 0x42, 0x33, 0x00, 0x01, 0x57, 0x19 };

// M and R are put into records only as whole blocks (toBlock), so the job has to dump them. Every
// other unit reaches a record only through its header.
const Bytes unitA = makeUnitBinary(DeviceBank::oscillator, "Saw A");
const Bytes unitB = makeUnitBinary(DeviceBank::oscillator, "Pulse B");
const Bytes unitC = makeUnitBinary(DeviceBank::oscillator, "Noise C");
const Bytes unitM = makeUnitBinary(DeviceBank::modulationFx, "Chorus M", 300);
const Bytes unitD = makeUnitBinary(DeviceBank::delayFx, "Tape D");
const Bytes unitR = makeUnitBinary(DeviceBank::reverbFx, "Hall R", 5000);

// Another build of the unit: the same header, another payload.
Bytes lookAlikeOf(Bytes unit)
{
    // The flipped bit lies past the header, so headerOf still compares equal while unitBinary does
    // not. The parameter is taken by value, so the caller's unit is left as it was.
    unit[1024 + 4] ^= 0x01;
    return unit;
}

// Unlike slotWithHeader alone, this slot also carries the full binary. expectSlotsHold compares
// that binary.
DeviceSlot slotHolding(const Bytes& unit)
{
    auto slot = SimulatedDevice::slotWithHeader(headerOf(unit));
    slot.unitBinary = unit;
    return slot;
}

// Requires the list to be exactly what the device holds. Empty records face empty slots, and every
// other record is on the device at the slot of its own position with that slot's header.
// slots(bank) is indexed by position, so it needs at least Record::numSlots entries.
template <class Record>
void expectBankMatches(const SimulatedDevice& device, DeviceBank bank, const UserData& data)
{
    const auto slots = device.slots(bank);
    for (int32_t position = 0; position < Record::numSlots; ++position)
    {
        SCOPED_TRACE(testing::Message() << "bank " << static_cast<int>(bank) << " position " << position);
        const auto& record = data.getData<Record>(position);
        const auto& slot = slots[static_cast<size_t>(position)];
        if (record.getState() == zarnet_data::kUserSlotStateEmpty)
        {
            EXPECT_TRUE(slot.isEmpty());
            continue;
        }
        EXPECT_EQ(record.getState(), zarnet_data::kUserSlotStateOnDevice);
        // After a complete send, the list position and the device slot coincide. For example, C
        // shown at row 0 must end up in slot 0.
        EXPECT_EQ(record.getDeviceSlotIndex(), position);
        EXPECT_EQ(headerOf(slot), headerOf(record));
    }
}

// Every record on the device names the device slot that holds its unit.
template <class Record>
void expectIndicesTruthful(const SimulatedDevice& device, DeviceBank bank, const UserData& data)
{
    // A weaker check, used after a send that stopped partway. It makes no claim about positions,
    // only that each on-device record's index lies in range and points at a slot with its own
    // header. On failure the ASSERTs return from this helper and skip the rest of the bank.
    const auto slots = device.slots(bank);
    for (int32_t position = 0; position < Record::numSlots; ++position)
    {
        const auto& record = data.getData<Record>(position);
        if (record.getState() != zarnet_data::kUserSlotStateOnDevice)
            continue;

        SCOPED_TRACE(testing::Message() << "bank " << static_cast<int>(bank) << " position " << position);
        const auto index = record.getDeviceSlotIndex();
        ASSERT_GE(index, 0);
        ASSERT_LT(index, Record::numSlots);
        EXPECT_EQ(headerOf(slots[static_cast<size_t>(index)]), headerOf(record));
    }
}

class WriteUserDataProcessTest : public SimulatedDeviceJobTest
{
protected:
    // Oscillators: the device holds A, B, C in slots 0 to 2 and the list
    // shows C, A, B. A modulation unit loaded at 4, a delay unit in place at
    // 1, a reverb unit loaded at 4; every other slot empty.
    void SetUp() override
    {
        // The base SetUp runs first. device, clock and runJob belong to SimulatedDeviceJobTest,
        // not to this fixture.
        SimulatedDeviceJobTest::SetUp();
        device.setSlot(DeviceBank::oscillator, 0, SimulatedDevice::slotWithHeader(headerOf(unitA)));
        device.setSlot(DeviceBank::oscillator, 1, SimulatedDevice::slotWithHeader(headerOf(unitB)));
        device.setSlot(DeviceBank::oscillator, 2, SimulatedDevice::slotWithHeader(headerOf(unitC)));
        device.setSlot(DeviceBank::delayFx, 1, SimulatedDevice::slotWithHeader(headerOf(unitD)));
        // R's header sits in slot 6, but the record at reverb position 4 holds R as a block. So
        // the job dumps R to slot 4 (the second dump, 0x03 0x04) and clears slot 6 as an empty
        // row.
        device.setSlot(DeviceBank::reverbFx, 6, SimulatedDevice::slotWithHeader(headerOf(unitR)));

        // Rows 0 to 2 name slots 2, 0 and 1. Device A,B,C becomes A,C,B after swapping slots 1 and
        // 2, then C,A,B after swapping slots 0 and 1. These are the two swaps the first test
        // expects, in that order.
        data.getOscData(0) = zarnet_data::UserOscData(2, headerOf(unitC).data());
        data.getOscData(1) = zarnet_data::UserOscData(0, headerOf(unitA).data());
        data.getOscData(2) = zarnet_data::UserOscData(1, headerOf(unitB).data());
        data.getModFXData(4) = zarnet_data::UserModFXData(toBlock(unitM));
        // The delay record already names its own position, so the job sends it neither a swap nor
        // a dump.
        data.getDelFXData(1) = zarnet_data::UserDelFXData(1, headerOf(unitD).data());
        data.getRevFXData(4) = zarnet_data::UserRevFXData(toBlock(unitR));
    }

    void expectDeviceMatchesList()
    {
        expectBankMatches<zarnet_data::UserOscData>(device, DeviceBank::oscillator, data);
        expectBankMatches<zarnet_data::UserModFXData>(device, DeviceBank::modulationFx, data);
        expectBankMatches<zarnet_data::UserDelFXData>(device, DeviceBank::delayFx, data);
        expectBankMatches<zarnet_data::UserRevFXData>(device, DeviceBank::reverbFx, data);
    }

    // The job gets this list in its constructor and updates it in place. The tests read states and
    // indices from it after each run.
    UserData data;
};

TEST_F(WriteUserDataProcessTest, MovesClearsAndDumpsUntilTheDeviceHoldsTheList)
{
    WriteUserDataProcess process(data, clock);

    EXPECT_EQ(runJob(process), MidiCommunicationNoError);

    EXPECT_EQ(device.received().front(), identityRequest);
    EXPECT_EQ(receivedStartingWith(swapPrefix),
              (std::vector<Bytes> { { 0xF0, 0x42, 0x33, 0x00, 0x01, 0x57, 0x1E, 0x04, 0x01, 0x02, 0xF7 },
                                    { 0xF0, 0x42, 0x33, 0x00, 0x01, 0x57, 0x1E, 0x04, 0x00, 0x01, 0xF7 } }));
    // One clear goes out for each empty row, whether or not the device slot is already empty. The
    // banks have 16, 16, 8 and 8 rows, and 3, 1, 1 and 1 of them are used.
    EXPECT_EQ(receivedStartingWith(clearPrefix).size(), 13u + 15u + 7u + 7u);
    const auto dumps = receivedStartingWith(dumpPrefix);
    ASSERT_EQ(dumps.size(), 2u);
    // Bytes 7 and 8 are the bank byte and the slot. The modulation unit goes to slot 4 first, then
    // the reverb unit to slot 4.
    EXPECT_EQ(Bytes(dumps[0].begin() + 7, dumps[0].begin() + 9), (Bytes { 0x01, 0x04 }));
    EXPECT_EQ(Bytes(dumps[1].begin() + 7, dumps[1].begin() + 9), (Bytes { 0x03, 0x04 }));
    EXPECT_TRUE(device.rejections().empty());

    expectDeviceMatchesList();
    // The reverb record keeps its unit binary after the dump; only its state and index change.
    EXPECT_FALSE(data.getRevFXData(4).getUnitBinary().isEmpty());
    EXPECT_EQ(process.getProgress(), 1.0f);
    EXPECT_EQ(observedProgress, 1.0f);
    EXPECT_EQ(process.getStatusMessage(), getLocalizedText("CommunicationProcessWriteUserData"));
    EXPECT_EQ(process.getDetailMessage(), "");
    // english is true only when the English message table is in use. The literal texts are checked
    // only then.
    if (english)
    {
        EXPECT_EQ(process.getTitle(), "Send User Data");
        EXPECT_EQ(process.getStatusMessage(), "Sending user data to the Pelto digital...");
    }
}

TEST_F(WriteUserDataProcessTest, ASecondSendOnlyClearsTheEmptySlots)
{
    WriteUserDataProcess first(data, clock);
    ASSERT_EQ(runJob(first), MidiCommunicationNoError);
    const auto logged = device.received().size();

    WriteUserDataProcess second(data, clock);
    EXPECT_EQ(runJob(second), MidiCommunicationNoError);

    const auto all = device.received();
    const std::vector<Bytes> secondSend(all.begin() + static_cast<std::ptrdiff_t>(logged), all.end());
    // 1 inquiry plus 42 clears (13 + 15 + 7 + 7). There are no swaps or dumps, because the first
    // send left every non-empty record on the device at its own position. The empty rows are still
    // cleared again.
    ASSERT_EQ(secondSend.size(), 1u + 42u);
    EXPECT_EQ(secondSend.front(), identityRequest);
    for (size_t i = 1; i < secondSend.size(); ++i)
        EXPECT_TRUE(std::equal(clearPrefix.begin(), clearPrefix.end(), secondSend[i].begin())) << i;
    expectDeviceMatchesList();
    EXPECT_EQ(second.getProgress(), 1.0f);
}

TEST_F(WriteUserDataProcessTest, ASetAlreadyInPlaceSendsNothingAfterTheInquiry)
{
    UserData inPlace;
    // The device still holds the SetUp slots, which do not match these headers (slot 1 holds B,
    // and slot 3 is empty). Yet only the inquiry goes out, so the job decides what to send from
    // the records' states and indices without reading the device.
    for (int32_t i = 0; i < 16; ++i)
        inPlace.getOscData(i) = zarnet_data::UserOscData(i, headerOf(unitA).data());
    for (int32_t i = 0; i < 16; ++i)
        inPlace.getModFXData(i) = zarnet_data::UserModFXData(i, headerOf(unitM).data());
    for (int32_t i = 0; i < 8; ++i)
        inPlace.getDelFXData(i) = zarnet_data::UserDelFXData(i, headerOf(unitD).data());
    for (int32_t i = 0; i < 8; ++i)
        inPlace.getRevFXData(i) = zarnet_data::UserRevFXData(i, headerOf(unitR).data());

    WriteUserDataProcess process(inPlace, clock);
    EXPECT_EQ(runJob(process), MidiCommunicationNoError);

    EXPECT_EQ(device.received(), std::vector<Bytes> { identityRequest });
    EXPECT_EQ(process.getProgress(), 1.0f);
}

// steps / 48 is the expected progress, where 48 counts the 16 + 16 + 8 + 8 rows of the four banks.
// For example, the refused dump of modulation row 4 follows 16 oscillator steps and 4 modulation
// steps, which gives 20.
struct FailureCase
{
    const char* name;
    Request request;
    Fault fault;
    MidiCommunicationResult result;
    // Steps done before the failing request.
    int steps;
    // Slot header requests after it: a swap whose answer is lost reads its
    // two slots back.
    size_t readBacks = 0;
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const FailureCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class WriteFailureTest : public WriteUserDataProcessTest,
                         public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(WriteFailureTest, StopsAtTheFailingRequestWithItsCodeAndTexts)
{
    const auto& testCase = GetParam();
    // Arms the fault for the next request of that kind. Every other request is answered normally.
    device.failNext(testCase.request, testCase.fault);

    WriteUserDataProcess process(data, clock);
    EXPECT_EQ(runJob(process), testCase.result);

    EXPECT_FLOAT_EQ(process.getProgress(), static_cast<float>(testCase.steps) / 48.0f);
    EXPECT_EQ(process.getStatusMessage(), getMidiCommunicationMessage(testCase.result));
    EXPECT_EQ(process.getDetailMessage(), getMidiCommunicationDetail(testCase.result));

    // Nothing but the read-backs goes out after the failing request.
    const auto log = device.received();
    ASSERT_GT(log.size(), testCase.readBacks);
    // The entry just before the read-backs must be the failing request, so nothing else was sent
    // after it.
    const auto last = log[log.size() - 1 - testCase.readBacks];
    // An identity request is matched only by the universal non-real-time SysEx start, F0 7E. The
    // other kinds use the maker prefixes above.
    const auto failing = testCase.request == Request::identity ? Bytes { 0xF0, 0x7E }
                       : testCase.request == Request::swap     ? swapPrefix
                       : testCase.request == Request::dump     ? dumpPrefix
                                                               : clearPrefix;
    EXPECT_TRUE(std::equal(failing.begin(), failing.end(), last.begin()));
    for (size_t i = log.size() - testCase.readBacks; i < log.size(); ++i)
        EXPECT_EQ(Bytes(log[i].begin(), log[i].begin() + 7), headerRequestPrefix) << i;
}

// Only an unanswered swap and a broken swap reply carry two read-backs. In both cases the device
// may or may not have carried the swap out. A NAK or user error is an answer, and a lost dump
// triggers no read-back.
INSTANTIATE_TEST_SUITE_P(
    DeviceFaults, WriteFailureTest,
    ::testing::Values(
        FailureCase { "inquiry_unanswered", Request::identity, Fault::silence, MidiCommunicationErrorTimeout, 0 },
        FailureCase { "another_maker", Request::identity, Fault::otherMaker, MidiCommunicationErrorTargetDevice, 0 },
        FailureCase { "another_family", Request::identity, Fault::otherFamily, MidiCommunicationErrorTargetDevice, 0 },
        FailureCase { "swap_refused", Request::swap, Fault::nak, MidiCommunicationErrorReceiveNakOnReceive, 0 },
        FailureCase { "swap_unanswered", Request::swap, Fault::silence, MidiCommunicationErrorTimeout, 0, 2 },
        FailureCase { "swap_user_error", Request::swap, Fault::userCommError, MidiCommunicationErrorReceiveUserCommErr, 0 },
        FailureCase { "swap_broken_reply", Request::swap, Fault::brokenReply, MidiCommunicationErrorMessageBroken, 0, 2 },
        FailureCase { "clear_refused", Request::clear, Fault::nak, MidiCommunicationErrorReceiveNakOnReceive, 3 },
        FailureCase { "dump_refused", Request::dump, Fault::nak, MidiCommunicationErrorReceiveNakOnReceive, 20 },
        FailureCase { "dump_unanswered", Request::dump, Fault::silence, MidiCommunicationErrorTimeout, 20 },
        FailureCase { "dump_user_error", Request::dump, Fault::userCommError, MidiCommunicationErrorReceiveUserCommErr, 20 },
        FailureCase { "dump_broken_reply", Request::dump, Fault::brokenReply, MidiCommunicationErrorMessageBroken, 20 }),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// Each case gets its own FastForwardReplyWaitClock. getSkipped then sums only that run's waits.
// For identity, the run must have skipped more than 2000 ms and at most 3001 ms.
TEST_F(WriteUserDataProcessTest, ASilentDeviceTimesOutAfterTheProductionSpans)
{
    const struct
    {
        Request request;
        uint32_t timeoutMs;
    } cases[] = { { Request::identity, 3000 }, { Request::dump, 60000 } };

    for (const auto& testCase : cases)
    {
        FastForwardReplyWaitClock silentClock;
        // The device persists across both iterations. That is harmless here because neither run
        // gets past its failing request to write anything.
        device.failNext(testCase.request, Fault::silence);
        WriteUserDataProcess process(data, silentClock);

        EXPECT_EQ(runJob(process), MidiCommunicationErrorTimeout);
        EXPECT_GT(silentClock.getSkipped(), testCase.timeoutMs - 1000);
        EXPECT_LE(silentClock.getSkipped(), testCase.timeoutMs + 1);
    }
}

TEST_F(WriteUserDataProcessTest, TextsOfAFailureAreTheMessageTables)
{
    if (! english)
        GTEST_SKIP() << "the message table is not the English one";

    device.failNext(Request::identity, Fault::otherMaker);
    WriteUserDataProcess process(data, clock);
    ASSERT_EQ(runJob(process), MidiCommunicationErrorTargetDevice);

    EXPECT_EQ(process.getStatusMessage(), "The connected MIDI device is not a Pelto digital.");
    EXPECT_EQ(process.getDetailMessage(), "Please check the MIDI port settings. ");
    // observedStatus is what the fixture saw reported, so the failure text also reached the
    // observer, not just the getter.
    EXPECT_EQ(observedStatus, process.getStatusMessage());
}

TEST_F(WriteUserDataProcessTest, CancelDuringADumpFinishesTheDumpThenStops)
{
    // The dump reply is held back 150 ms so that the cancel arrives while the dump is still
    // outstanding.
    device.delayNext(Request::dump, 150);
    WriteUserDataProcess process(data, clock);

    // 1 inquiry, 3 swaps-or-not, 13 + 4 clears, then the dump.
    const size_t loggedAtDump = 1 + 2 + 13 + 4 + 1;
    // The cancel is passed to runJob together with the log size reached once the dump has gone
    // out.
    const auto result = runJob(process, loggedAtDump,
                               [](midi::MidiCommunicationThread& thread) { thread.signalThreadShouldExit(); });

    EXPECT_EQ(result, MidiCommunicationCanceled);
    EXPECT_EQ(receivedStartingWith(dumpPrefix).size(), 1u);
    EXPECT_EQ(device.received().size(), loggedAtDump);
    EXPECT_EQ(data.getModFXData(4).getState(), zarnet_data::kUserSlotStateOnDevice);
    EXPECT_EQ(data.getModFXData(4).getDeviceSlotIndex(), 4);
    // 21 of 48 steps: the 16 oscillator rows plus modulation rows 0 to 4. The dump that was in
    // flight when the cancel came counts as finished, while reverb row 4 keeps its loaded state.
    EXPECT_FLOAT_EQ(process.getProgress(), 21.0f / 48.0f);
    EXPECT_EQ(process.getStatusMessage(), getMidiCommunicationMessage(MidiCommunicationCanceled));
    EXPECT_EQ(process.getDetailMessage(), "");
    EXPECT_EQ(data.getRevFXData(4).getState(), zarnet_data::kUserSlotStateLoaded);
}

// Both rows hold the same record naming deviceSlot. copyHasUnitBinary gives that record its unit
// block, and swaps is the number of swaps the case needs.
struct DuplicateCase
{
    const char* name;
    int32_t firstPosition, secondPosition, deviceSlot;
    bool copyHasUnitBinary;
    size_t swaps;
};

// Rows are filled in order, so the first row claims the device's unit. In the first two cases the
// second row ends empty with index -1. In the third, the copy still has its binary and is dumped
// to its own row.
TEST_F(WriteUserDataProcessTest, TwoRecordsNamingOneDeviceSlotNeverLeaveTheDeviceOutOfStep)
{
    const DuplicateCase cases[] = {
        { "copy of a received unit beside the original", 2, 5, 2, false, 0 },
        { "received unit copied, neither in place", 0, 3, 5, false, 1 },
        { "copy of a sent unit that kept its binary", 4, 7, 4, true, 0 },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        const auto unit = makeUnitBinary(DeviceBank::delayFx, "Echo");
        // The fixture device carries over between iterations. Each case overwrites only its own
        // slot, and the leftovers are cleared because the set's other rows are empty.
        device.setSlot(DeviceBank::delayFx, testCase.deviceSlot, SimulatedDevice::slotWithHeader(headerOf(unit)));

        UserData set;
        zarnet_data::UserDelFXData original(testCase.deviceSlot, headerOf(unit).data());
        if (testCase.copyHasUnitBinary)
        {
            original = zarnet_data::UserDelFXData(toBlock(unit));
            original.setSlotIndex(testCase.deviceSlot);
        }
        set.getDelFXData(testCase.firstPosition) = original;
        set.getDelFXData(testCase.secondPosition) = original;

        // The log accumulates over the loop, so only the swaps this iteration adds are counted.
        // The second case swaps slots 5 and 0, while the other two already sit at their first row.
        const auto swapsBefore = receivedStartingWith(swapPrefix).size();
        WriteUserDataProcess process(set, clock);
        ASSERT_EQ(runJob(process), MidiCommunicationNoError);

        EXPECT_EQ(receivedStartingWith(swapPrefix).size() - swapsBefore, testCase.swaps);
        expectBankMatches<zarnet_data::UserDelFXData>(device, DeviceBank::delayFx, set);
        EXPECT_EQ(headerOf(device.slots(DeviceBank::delayFx)[static_cast<size_t>(testCase.firstPosition)]), headerOf(unit));

        const auto& copy = set.getDelFXData(testCase.secondPosition);
        EXPECT_EQ(copy.getState(), testCase.copyHasUnitBinary ? zarnet_data::kUserSlotStateOnDevice
                                                              : zarnet_data::kUserSlotStateEmpty);
        EXPECT_EQ(copy.getDeviceSlotIndex(), testCase.copyHasUnitBinary ? testCase.secondPosition : -1);
        EXPECT_LE(process.getProgress(), 1.0f);
    }
}

enum class Stop
{
    refusal,
    cancel
};

struct SwapStopCase
{
    const char* name;
    Stop stop;
};

void PrintTo(const SwapStopCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class WriteSwapStopTest : public WriteUserDataProcessTest,
                          public ::testing::WithParamInterface<SwapStopCase>
{
};

// The list shows C, A, B over a device holding A, B, C: two swaps, and the
// record at the first swap's lower slot is not the one whose unit went there.
TEST_P(WriteSwapStopTest, ASendStoppedBetweenSwapsLeavesIndicesTheNextSendCanTrust)
{
    // The third argument lets that many swaps through before the fault, so the second swap is
    // refused. The cancel variant instead delays the first swap's reply to leave time for the
    // cancel.
    if (GetParam().stop == Stop::refusal)
        device.failNext(Request::swap, Fault::nak, 1);
    else
        device.delayNext(Request::swap, 150);

    WriteUserDataProcess first(data, clock);
    // In the cancel variant, the exit is signalled once the inquiry and the first swap have been
    // logged.
    const auto stopped = GetParam().stop == Stop::refusal
                             ? runJob(first)
                             : runJob(first, 2, [](midi::MidiCommunicationThread& thread) { thread.signalThreadShouldExit(); });

    ASSERT_EQ(stopped, GetParam().stop == Stop::refusal ? MidiCommunicationErrorReceiveNakOnReceive
                                                        : MidiCommunicationCanceled);
    ASSERT_EQ(receivedStartingWith(swapPrefix).size(), GetParam().stop == Stop::refusal ? 2u : 1u);
    EXPECT_TRUE(first.hasChangedDevice());
    // After the swap of slots 1 and 2, C's record (row 0) must name slot 1 and B's record (row 2)
    // must name slot 2. The update goes by the records' indices, not by their rows.
    expectIndicesTruthful<zarnet_data::UserOscData>(device, DeviceBank::oscillator, data);

    WriteUserDataProcess second(data, clock);
    EXPECT_EQ(runJob(second), MidiCommunicationNoError);

    expectDeviceMatchesList();
    const Bytes shown[] = { headerOf(unitC), headerOf(unitA), headerOf(unitB) };
    for (int32_t position = 0; position < 3; ++position)
    {
        EXPECT_EQ(data.getOscData(position).getState(), zarnet_data::kUserSlotStateOnDevice) << position;
        EXPECT_EQ(headerOf(data.getOscData(position)), shown[position]) << position;
    }
}

INSTANTIATE_TEST_SUITE_P(Stops, WriteSwapStopTest,
                         ::testing::Values(SwapStopCase { "second_swap_refused", Stop::refusal },
                                           SwapStopCase { "cancel_after_the_first_swap", Stop::cancel }),
                         [](const ::testing::TestParamInfo<SwapStopCase>& info) { return std::string(info.param.name); });

TEST_F(WriteUserDataProcessTest, AFailureInALaterBankKeepsTheEarlierBanksUpdates)
{
    // The reverb unit is the second dump.
    device.failNext(Request::dump, Fault::nak, 1);
    WriteUserDataProcess process(data, clock);

    EXPECT_EQ(runJob(process), MidiCommunicationErrorReceiveNakOnReceive);

    expectBankMatches<zarnet_data::UserOscData>(device, DeviceBank::oscillator, data);
    expectBankMatches<zarnet_data::UserModFXData>(device, DeviceBank::modulationFx, data);
    expectBankMatches<zarnet_data::UserDelFXData>(device, DeviceBank::delayFx, data);
    // The oscillator swaps were all done before the failure, so their indices already match their
    // rows.
    EXPECT_EQ(data.getOscData(0).getDeviceSlotIndex(), 0);
    EXPECT_EQ(data.getOscData(1).getDeviceSlotIndex(), 1);
    EXPECT_EQ(data.getOscData(2).getDeviceSlotIndex(), 2);
    EXPECT_EQ(data.getModFXData(4).getState(), zarnet_data::kUserSlotStateOnDevice);
    EXPECT_EQ(data.getModFXData(4).getDeviceSlotIndex(), 4);
    EXPECT_EQ(data.getRevFXData(4).getState(), zarnet_data::kUserSlotStateLoaded);
    // The refused dump left the reverb slot empty and the record still loaded, so the next send
    // dumps it again.
    EXPECT_TRUE(device.slots(DeviceBank::reverbFx)[4].isEmpty());
    EXPECT_TRUE(process.hasChangedDevice());
}

TEST_F(WriteUserDataProcessTest, ARefusalOfTheFirstRequestLeavesTheDeviceUnchanged)
{
    device.failNext(Request::swap, Fault::nak);
    WriteUserDataProcess process(data, clock);

    EXPECT_EQ(runJob(process), MidiCommunicationErrorReceiveNakOnReceive);

    EXPECT_FALSE(process.hasChangedDevice());
    // The indices are the ones SetUp gave. A refused first swap must leave the list as it was, as
    // well as the device.
    EXPECT_EQ(data.getOscData(0).getDeviceSlotIndex(), 2);
    EXPECT_EQ(data.getOscData(1).getDeviceSlotIndex(), 0);
    EXPECT_EQ(data.getOscData(2).getDeviceSlotIndex(), 1);
}

// Asks the job to stop while the transport delivers the reply to the last
// request of a bank, and keeps the receive thread there long enough for the
// job to pass the cancel check after that request: only the next bank's
// own check, before its swaps, can then see the request in time.
class CancelAtTheEndOfABank : public CWQVMidiListener
{
public:
    CancelAtTheEndOfABank(const SimulatedDevice& deviceToWatch, Bytes lastRequestOfTheBank)
        : device(deviceToWatch), lastRequest(std::move(lastRequestOfTheBank))
    {
    }

    // Fires once, and only when the device's latest request is the bank's last one and the thread
    // pointer has been set. The 100 ms sleep lets the job pass its own cancel check after that
    // request before the exit is signalled.
    void ReceiveSysExMessage(CWQVMidi*, const CWQVMidiMessage&) override
    {
        if (thread == nullptr || done || device.received().back() != lastRequest)
            return;

        done = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        thread.load()->signalThreadShouldExit();
    }

    // Atomic because the runJob callback stores the pointer while messages may already be arriving
    // here.
    std::atomic<midi::MidiCommunicationThread*> thread { nullptr };

private:
    const SimulatedDevice& device;
    const Bytes lastRequest;
    // Read and set only in ReceiveSysExMessage, so the listener signals at most once.
    bool done = false;
};

struct BankEndCase
{
    const char* name;
    // The bank's first request, answered late so that the listener joins
    // after the bank's transmitter, and the clears sent before it.
    Request first;
    // How many requests of the first kind pass before the delayed one. loggedAtFirst is the log
    // size at which the listener is attached, lastRequest is the bank's final clear, and
    // nextModule is the byte at index 7 that the next bank's requests would carry.
    int firstSkipped;
    size_t loggedAtFirst;
    Bytes lastRequest;
    uint8_t nextModule;
};

void PrintTo(const BankEndCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class WriteBankEndCancelTest : public WriteUserDataProcessTest,
                               public ::testing::WithParamInterface<BankEndCase>
{
};

TEST_P(WriteBankEndCancelTest, ACancelBetweenBanksSendsNothingOfTheNextBank)
{
    const auto& testCase = GetParam();
    // The delay unit sits one row above its slot, so that the delay bank
    // starts with a swap instead of a step that sends nothing.
    data.getDelFXData(0) = data.getDelFXData(1);
    data.getDelFXData(1) = zarnet_data::UserDelFXData();
    device.delayNext(testCase.first, 100, testCase.firstSkipped);
    CancelAtTheEndOfABank listener(device, testCase.lastRequest);
    auto& transport = manager->getMidiDevice();

    WriteUserDataProcess process(data, clock);
    // The listener joins only once loggedAtFirst requests are logged. The case's delay keeps it
    // from seeing an earlier bank's replies.
    const auto result = runJob(process, testCase.loggedAtFirst, [&](midi::MidiCommunicationThread& thread) {
        listener.thread = &thread;
        transport.AddListener(&listener);
    });
    // The listener is removed before it goes out of scope, since the transport keeps only a
    // pointer to it.
    transport.RemoveListener(&listener);

    EXPECT_EQ(result, MidiCommunicationCanceled);
    EXPECT_EQ(device.received().back(), testCase.lastRequest);
    // A request carrying the maker byte 0x42 at index 1 and the next bank's byte at index 7 would
    // mean the next bank had started. The identity request fails the first test.
    for (const auto& message : device.received())
        EXPECT_FALSE(message.size() > 7 && message[1] == 0x42 && message[7] == testCase.nextModule);
}

// Oscillators: two swaps, one step without a swap, 13 clears; modulation:
// 4 clears, a dump, 11 clears; delay: a swap, 7 clears.
INSTANTIATE_TEST_SUITE_P(
    Banks, WriteBankEndCancelTest,
    ::testing::Values(
        BankEndCase { "before_modulation", Request::swap, 0, 2,
                      { 0xF0, 0x42, 0x33, 0x00, 0x01, 0x57, 0x1B, 0x04, 0x0F, 0xF7 }, 0x01 },
        BankEndCase { "before_delay", Request::clear, 13, 1 + 2 + 14,
                      { 0xF0, 0x42, 0x33, 0x00, 0x01, 0x57, 0x1B, 0x01, 0x0F, 0xF7 }, 0x02 },
        BankEndCase { "before_reverb", Request::swap, 2, 1 + 2 + 13 + 16 + 1,
                      { 0xF0, 0x42, 0x33, 0x00, 0x01, 0x57, 0x1B, 0x02, 0x07, 0xF7 }, 0x03 }),
    [](const ::testing::TestParamInfo<BankEndCase>& info) { return std::string(info.param.name); });

TEST_F(WriteUserDataProcessTest, ADoubledAcknowledgeDoesNotAnswerTheRefusedLastUnit)
{
    // Only the reverb bank holds anything: position 7 is loaded, so its dump
    // is the job's last request, after the clears of reverb 0 to 6.
    const auto unit = makeUnitBinary(DeviceBank::reverbFx, "Plate");
    UserData set;
    set.getRevFXData(7) = zarnet_data::UserRevFXData(toBlock(unit));
    // With nothing else in the set, every row of the first three banks is cleared, which gives 40
    // clears. The delay and the doubled reply are therefore both aimed at the first reverb clear.
    const int clearsBeforeReverb = 16 + 16 + 8;
    device.delayNext(Request::clear, 20, clearsBeforeReverb);
    device.failNext(Request::clear, Fault::doubleReply, clearsBeforeReverb);
    device.failNext(Request::dump, Fault::nak);

    SettlingReplyWaitClock settling;
    WriteUserDataProcess process(set, settling);

    // The job must report the dump's NAK rather than take the surplus acknowledge of the clear as
    // the dump's answer. Reverb row 7 stays loaded, and its slot stays empty.
    EXPECT_EQ(runJob(process), MidiCommunicationErrorReceiveNakOnReceive);
    EXPECT_EQ(set.getRevFXData(7).getState(), zarnet_data::kUserSlotStateLoaded);
    EXPECT_TRUE(device.slots(DeviceBank::reverbFx)[7].isEmpty());
    EXPECT_EQ(process.getStatusMessage(), getMidiCommunicationMessage(MidiCommunicationErrorReceiveNakOnReceive));
}
}
}

namespace pelto_test
{
namespace
{
using namespace zarnet_midi;
using zarnet_data::UserData;

// Messages the device received from the index on that start with the prefix.
size_t countFrom(const std::vector<Bytes>& log, size_t from, const Bytes& prefix)
{
    // Messages shorter than the prefix are skipped before comparing, so std::equal never reads
    // past their end.
    size_t count = 0;
    for (size_t i = from; i < log.size(); ++i)
        count += log[i].size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), log[i].begin()) ? 1 : 0;
    return count;
}

// Swaps, clears and dumps the device received from the index on.
size_t writesFrom(const std::vector<Bytes>& log, size_t from)
{
    // The three kinds of request that change the device. Identity and header requests do not
    // count.
    return countFrom(log, from, swapPrefix) + countFrom(log, from, clearPrefix) + countFrom(log, from, dumpPrefix);
}

// Each slot of the bank holds the very unit binary given for it, or is
// empty where none is given: look-alike units share their header.
void expectSlotsHold(const SimulatedDevice& device, DeviceBank bank, const std::vector<Bytes>& units)
{
    // Slots past the end of units must hold an empty binary. Comparing whole binaries is what
    // tells look-alikes apart where header checks cannot.
    const auto slots = device.slots(bank);
    for (size_t slot = 0; slot < slots.size(); ++slot)
    {
        const auto expected = slot < units.size() ? units[slot] : Bytes {};
        EXPECT_TRUE(slots[slot].unitBinary == expected) << "bank " << static_cast<int>(bank) << " slot " << slot;
    }
}

// A send after a lost swap of look-alike units either leaves each very unit
// where the list shows it, or stops before it writes anything and leaves the
// bank marked for a receive.
void expectUnitsShownOrNothingWritten(int32_t result, const SimulatedDevice& device, size_t logged, DeviceBank bank,
                                      const std::vector<Bytes>& shown, bool uncertain)
{
    // Either outcome passes: each very unit sits where the list shows it, or the send refused with
    // a write error. A refusal counts only if it wrote nothing in any bank and the caller found
    // the bank marked uncertain.
    if (result == MidiCommunicationNoError)
    {
        expectSlotsHold(device, bank, shown);
        return;
    }
    EXPECT_EQ(result, MidiCommunicationErrorReceiveWriteError);
    EXPECT_EQ(writesFrom(device.received(), logged), 0u) << "nothing is written, in no bank";
    EXPECT_TRUE(uncertain);
}

// Whether the header requests that follow an unanswered or broken swap get answered.
enum class ReadBack
{
    answered,
    lost
};

struct LostSwapCase
{
    const char* bankName;
    DeviceBank bank;
    // Which swap of the bank's rotation goes wrong.
    int swap;
    Fault fault;
    ReadBack readBack;
};

std::string nameOf(const LostSwapCase& testCase)
{
    // requestLost names the case where the device never got the swap. The other two are swaps the
    // device carried out.
    const auto fault = testCase.fault == Fault::silence       ? "carried_out_unanswered"
                     : testCase.fault == Fault::brokenReply   ? "carried_out_broken_reply"
                                                              : "request_lost";
    // The swap number in the name counts from 1.
    return std::string(testCase.bankName) + "_swap" + std::to_string(testCase.swap + 1) + "_" + fault
           + (testCase.readBack == ReadBack::answered ? "_read_back" : "_read_back_lost");
}

void PrintTo(const LostSwapCase& testCase, std::ostream* out)
{
    *out << nameOf(testCase);
}

// The device holds A, B, C, D in slots 0 to 3 of the oscillator and of the
// reverb bank, and both lists show them rotated, D, A, B, C: three swaps
// per bank (2-3, 1-2, 0-1) and a step without one. Every other slot is
// empty.
class RotationTest : public SimulatedDeviceJobTest
{
protected:
    void SetUp() override
    {
        SimulatedDeviceJobTest::SetUp();
        setUpBank<zarnet_data::UserOscData>(DeviceBank::oscillator);
        setUpBank<zarnet_data::UserRevFXData>(DeviceBank::reverbFx);
    }

    template <class Record>
    void setUpBank(DeviceBank bank)
    {
        for (const auto* name : { "A", "B", "C", "D" })
            units[bank].push_back(makeUnitBinary(bank, name));
        // lookAlikeOfD must already be set when this runs. It replaces the unit in that slot with
        // a build of D, so two slots share D's header.
        if (lookAlikeOfD >= 0)
            units[bank][(size_t) lookAlikeOfD] = lookAlikeOf(units[bank][3]);
        for (int32_t slot = 0; slot < 4; ++slot)
            device.setSlot(bank, slot, slotHolding(units[bank][(size_t) slot]));

        for (int32_t position = 0; position < 4; ++position)
        {
            // (position + 3) % 4 maps rows 0 to 3 onto slots 3, 0, 1 and 2. Bringing D to slot 0
            // takes the swaps 2-3 (A,B,D,C), 1-2 (A,D,B,C) and 0-1 (D,A,B,C).
            const int32_t deviceSlot = (position + 3) % 4;
            data.getData<Record>(position) = Record(deviceSlot, headerOf(units[bank][(size_t) deviceSlot]).data());
        }
    }

    // The list still shows D, A, B, C in both banks.
    template <class Record>
    void expectListShowsTheRotation(DeviceBank bank)
    {
        for (int32_t position = 0; position < 4; ++position)
            EXPECT_EQ(headerOf(data.getData<Record>(position)), headerOf(units[bank][(size_t) (position + 3) % 4]))
                << "bank " << static_cast<int>(bank) << " position " << position;
    }

    void expectDeviceMatchesList()
    {
        expectBankMatches<zarnet_data::UserOscData>(device, DeviceBank::oscillator, data);
        expectBankMatches<zarnet_data::UserModFXData>(device, DeviceBank::modulationFx, data);
        expectBankMatches<zarnet_data::UserDelFXData>(device, DeviceBank::delayFx, data);
        expectBankMatches<zarnet_data::UserRevFXData>(device, DeviceBank::reverbFx, data);
        expectListShowsTheRotation<zarnet_data::UserOscData>(DeviceBank::oscillator);
        expectListShowsTheRotation<zarnet_data::UserRevFXData>(DeviceBank::reverbFx);
    }

    void expectIndicesTruthfulEverywhere()
    {
        expectIndicesTruthful<zarnet_data::UserOscData>(device, DeviceBank::oscillator, data);
        expectIndicesTruthful<zarnet_data::UserRevFXData>(device, DeviceBank::reverbFx, data);
    }

    bool isUncertain(DeviceBank bank) const
    {
        // A bank counts as uncertain while the list carries a recorded swap for it whose outcome
        // was never settled.
        return bank == DeviceBank::oscillator ? data.getUncertainSwap<zarnet_data::UserOscData>().has_value()
                                              : data.getUncertainSwap<zarnet_data::UserRevFXData>().has_value();
    }

    // Runs a send whose swap at the bank's index goes wrong that way.
    int32_t sendWithLostSwap(DeviceBank bank, int swap, Fault fault)
    {
        // The empty modulation and delay banks send no swaps, so the reverb bank's swaps follow
        // the three oscillator swaps. For example, reverb swap 1 fails after 4 swaps have passed.
        const int swapsBefore = (bank == DeviceBank::oscillator ? 0 : 3) + swap;
        device.failNext(Request::swap, fault, swapsBefore);
        WriteUserDataProcess process(data, clock);
        return runJob(process);
    }

    // The slot (0 to 2) whose unit shares D's header, set before SetUp.
    int lookAlikeOfD = -1;
    // The binaries laid into each bank's slots 0 to 3, in slot order. The tests compare against
    // these as the very units.
    std::map<DeviceBank, std::vector<Bytes>> units;
    UserData data;
};

class LostSwapTest : public RotationTest,
                     public ::testing::WithParamInterface<LostSwapCase>
{
};

// Whatever became of the swap, the next send leaves the device holding the
// list, and only a send after a lost read-back reads the bank back first.
TEST_P(LostSwapTest, TheNextSendLeavesTheDeviceHoldingTheList)
{
    const auto& testCase = GetParam();
    // The first header request then goes unanswered, and the job stops reading back.
    if (testCase.readBack == ReadBack::lost)
        device.failNext(Request::headerRequest, Fault::silence);

    const auto stopped = sendWithLostSwap(testCase.bank, testCase.swap, testCase.fault);

    EXPECT_EQ(stopped, testCase.fault == Fault::brokenReply ? MidiCommunicationErrorMessageBroken
                                                            : MidiCommunicationErrorTimeout);
    EXPECT_EQ(lastStatus, getMidiCommunicationMessage(stopped));
    // An answered read-back asks for both slots of the swap. A lost one stops after the first
    // request.
    EXPECT_EQ(receivedStartingWith(headerRequestPrefix).size(), testCase.readBack == ReadBack::lost ? 1u : 2u);
    // An answered read-back settles the swap at once, so only a lost one leaves the bank
    // uncertain.
    EXPECT_EQ(isUncertain(testCase.bank), testCase.readBack == ReadBack::lost);
    if (testCase.readBack == ReadBack::answered)
        expectIndicesTruthfulEverywhere();

    const auto logged = device.received().size();
    WriteUserDataProcess second(data, clock);
    EXPECT_EQ(runJob(second), MidiCommunicationNoError);

    expectDeviceMatchesList();
    EXPECT_FALSE(isUncertain(testCase.bank));
    // The next send reads back every slot of an uncertain bank before writing, and reads nothing
    // back when the bank was settled.
    EXPECT_EQ(countFrom(device.received(), logged, headerRequestPrefix),
              testCase.readBack == ReadBack::lost ? (size_t) SimulatedDevice::bankSize(testCase.bank) : 0u);
    EXPECT_TRUE(device.rejections().empty());
}

// 2 banks × 3 swaps × 3 faults × 2 read-back outcomes, which gives 36 cases.
std::vector<LostSwapCase> lostSwapCases()
{
    std::vector<LostSwapCase> cases;
    for (const auto& [name, bank] : { std::pair { "oscillators", DeviceBank::oscillator },
                                      std::pair { "reverb", DeviceBank::reverbFx } })
        for (int swap = 0; swap < 3; ++swap)
            for (auto fault : { Fault::silence, Fault::brokenReply, Fault::requestLost })
                for (auto readBack : { ReadBack::answered, ReadBack::lost })
                    cases.push_back({ name, bank, swap, fault, readBack });
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Rotations, LostSwapTest, ::testing::ValuesIn(lostSwapCases()),
                         [](const ::testing::TestParamInfo<LostSwapCase>& info) { return nameOf(info.param); });

class LookAlikeRotationTest : public RotationTest,
                              public ::testing::WithParamInterface<LostSwapCase>
{
protected:
    // The failing swap moves D past the unit that shares its header: C, B,
    // then A.
    void SetUp() override
    {
        // 2 - swap maps swaps 0, 1 and 2 (slots 2-3, 1-2 and 0-1) onto slots 2, 1 and 0. It is set
        // before the base SetUp because setUpBank reads it.
        lookAlikeOfD = 2 - GetParam().swap;
        RotationTest::SetUp();
    }
};

// Read back, the exchanged look-alikes look the same either way round.
TEST_P(LookAlikeRotationTest, TheNextSendPutsEachVeryUnitInPlaceOrWritesNothing)
{
    const auto& testCase = GetParam();
    if (testCase.readBack == ReadBack::lost)
        device.failNext(Request::headerRequest, Fault::silence);
    ASSERT_NE(sendWithLostSwap(testCase.bank, testCase.swap, testCase.fault), MidiCommunicationNoError);

    const auto logged = device.received().size();
    WriteUserDataProcess second(data, clock);
    const auto result = runJob(second);

    const auto& unit = units[testCase.bank];
    // D, A, B, C as the very binaries. The look-alike sits at its own index in unit, so a
    // header-level match is not enough.
    expectUnitsShownOrNothingWritten(result, device, logged, testCase.bank, { unit[3], unit[0], unit[1], unit[2] },
                                     isUncertain(testCase.bank));
}

// Only swaps the device may have carried out. A lost request leaves the look-alikes unmoved, so
// they cannot be confused.
std::vector<LostSwapCase> carriedOutSwapCases()
{
    auto cases = lostSwapCases();
    cases.erase(std::remove_if(cases.begin(), cases.end(),
                               [](const LostSwapCase& testCase) { return testCase.fault == Fault::requestLost; }),
                cases.end());
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Rotations, LookAlikeRotationTest, ::testing::ValuesIn(carriedOutSwapCases()),
                         [](const ::testing::TestParamInfo<LostSwapCase>& info) { return nameOf(info.param); });

class ClearedAndDraggedTest : public SimulatedDeviceJobTest,
                             public ::testing::WithParamInterface<ReadBack>
{
};

// The device holds A, B, C in slots 0 to 2; the user clears A and drags C to
// the top. The swap of slots 2 and 0 is carried out but its answer is lost,
// and no record names slot 0 any more: only C's header tells which way the
// swap went. C came from the device, so no copy of it exists anywhere.
TEST_P(ClearedAndDraggedTest, TheNextSendKeepsTheUnitThatOnlyTheDeviceHolds)
{
    const auto a = makeUnitBinary(DeviceBank::oscillator, "A");
    const auto b = makeUnitBinary(DeviceBank::oscillator, "B");
    const auto c = makeUnitBinary(DeviceBank::oscillator, "C");
    device.setSlot(DeviceBank::oscillator, 0, SimulatedDevice::slotWithHeader(headerOf(a)));
    device.setSlot(DeviceBank::oscillator, 1, SimulatedDevice::slotWithHeader(headerOf(b)));
    device.setSlot(DeviceBank::oscillator, 2, SimulatedDevice::slotWithHeader(headerOf(c)));

    UserData data;
    // A has no record any more. Bringing C to row 0 takes the swap of slots 2 and 0, and
    // afterwards C's header alone tells which way that swap went.
    data.getOscData(0) = zarnet_data::UserOscData(2, headerOf(c).data());
    data.getOscData(1) = zarnet_data::UserOscData(1, headerOf(b).data());

    device.failNext(Request::swap, Fault::silence);
    if (GetParam() == ReadBack::lost)
        device.failNext(Request::headerRequest, Fault::silence);
    WriteUserDataProcess first(data, clock);
    ASSERT_EQ(runJob(first), MidiCommunicationErrorTimeout);

    WriteUserDataProcess second(data, clock);
    EXPECT_EQ(runJob(second), MidiCommunicationNoError);

    const auto slots = device.slots(DeviceBank::oscillator);
    EXPECT_EQ(headerOf(slots[0]), headerOf(c));
    EXPECT_EQ(headerOf(slots[1]), headerOf(b));
    EXPECT_TRUE(slots[2].isEmpty());
    expectBankMatches<zarnet_data::UserOscData>(device, DeviceBank::oscillator, data);
}

INSTANTIATE_TEST_SUITE_P(ReadBacks, ClearedAndDraggedTest, ::testing::Values(ReadBack::answered, ReadBack::lost),
                         [](const ::testing::TestParamInfo<ReadBack>& info) {
                             return std::string(info.param == ReadBack::answered ? "read_back" : "read_back_lost");
                         });

struct LookAlikeRow
{
    int32_t deviceSlot;
    // The record kept the binary it was sent with; else it was received.
    bool sent;
};

struct LookAlikeCase
{
    const char* name;
    // Oscillator slots from 0: X, Y (another build of X: same header, other
    // payload) or '-' for empty. The list's rows from position 0 name them.
    const char* device;
    // One row per list position from 0. Each row names a slot in device.
    std::vector<LookAlikeRow> list;
    // Either answer to the swap is right: both slots hold one binary.
    bool settles;
};

struct LookAlikeSwapCase
{
    LookAlikeCase lookAlikes;
    Fault fault;
};

std::string nameOf(const LookAlikeSwapCase& testCase)
{
    return std::string(testCase.lookAlikes.name)
           + (testCase.fault == Fault::silence ? "_carried_out_unanswered" : "_carried_out_broken_reply");
}

void PrintTo(const LookAlikeSwapCase& testCase, std::ostream* out)
{
    *out << nameOf(testCase);
}

class LookAlikeSwapTest : public SimulatedDeviceJobTest,
                          public ::testing::WithParamInterface<LookAlikeSwapCase>
{
};

// The list reverses the device's first two slots (or moves the unit of
// slot 2 to the top), and that swap is carried out with its answer lost.
TEST_P(LookAlikeSwapTest, TheNextSendPutsEachVeryUnitWhereTheListShowsItOrWritesNothing)
{
    const auto& testCase = GetParam().lookAlikes;
    const auto x = makeUnitBinary(DeviceBank::oscillator, "X");
    // Any character but 'X' gives the look-alike. '-' never reaches this function, because empty
    // slots are skipped and no row names one.
    const auto unitIn = [&](int32_t slot) { return testCase.device[slot] == 'X' ? x : lookAlikeOf(x); };
    // Walks the string up to its terminating NUL, one slot per character.
    for (int32_t slot = 0; testCase.device[slot] != 0; ++slot)
        if (testCase.device[slot] != '-')
            device.setSlot(DeviceBank::oscillator, slot, slotHolding(unitIn(slot)));

    UserData data;
    std::vector<Bytes> shown;
    for (const auto& row : testCase.list)
    {
        // Starts as a received record that knows only a header and an index. A sent row is rebuilt
        // from the whole block and then given the slot index.
        auto record = zarnet_data::UserOscData(row.deviceSlot, headerOf(unitIn(row.deviceSlot)).data());
        if (row.sent)
        {
            record = zarnet_data::UserOscData(toBlock(unitIn(row.deviceSlot)));
            record.setSlotIndex(row.deviceSlot);
        }
        data.getOscData(static_cast<int32_t>(shown.size())) = record;
        shown.push_back(unitIn(row.deviceSlot));
    }
    const auto uncertain = [&data] { return data.getUncertainSwap<zarnet_data::UserOscData>().has_value(); };

    device.failNext(Request::swap, GetParam().fault);
    WriteUserDataProcess first(data, clock);
    ASSERT_NE(runJob(first), MidiCommunicationNoError);
    // After the failed swap, the bank is left uncertain unless either answer gives the same
    // result.
    EXPECT_EQ(uncertain(), ! testCase.settles);

    const auto logged = device.received().size();
    WriteUserDataProcess second(data, clock);
    const auto result = runJob(second);

    // Only the case with one shared binary lets the next send go ahead. The others must refuse
    // with a write error.
    EXPECT_EQ(result, testCase.settles ? MidiCommunicationNoError : MidiCommunicationErrorReceiveWriteError);
    expectUnitsShownOrNothingWritten(result, device, logged, DeviceBank::oscillator, shown, uncertain());
    EXPECT_EQ(uncertain(), ! testCase.settles);
}

// 5 look-alike layouts × 2 faults, which gives 10 cases.
std::vector<LookAlikeSwapCase> lookAlikeSwapCases()
{
    const LookAlikeCase lookAlikes[] = {
        { "received_look_alikes", "XY", { { 1, false }, { 0, false } }, false },
        { "sent_look_alikes", "XY", { { 1, true }, { 0, true } }, false },
        { "sent_beside_received_look_alike", "XY", { { 1, true }, { 0, false } }, false },
        { "look_alike_in_a_slot_no_record_names", "X-Y", { { 2, true } }, false },
        { "two_copies_of_one_sent_binary", "XX", { { 1, true }, { 0, true } }, true },
    };

    std::vector<LookAlikeSwapCase> cases;
    for (const auto& testCase : lookAlikes)
        for (auto fault : { Fault::silence, Fault::brokenReply })
            cases.push_back({ testCase, fault });
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Swaps, LookAlikeSwapTest, ::testing::ValuesIn(lookAlikeSwapCases()),
                         [](const ::testing::TestParamInfo<LookAlikeSwapCase>& info) { return nameOf(info.param); });

struct UnsettledCase
{
    const char* name;
    // What keeps the next send from finding the device's order out.
    std::function<void(SimulatedDevice&)> spoil;
};

void PrintTo(const UnsettledCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class UnsettledSwapTest : public RotationTest,
                          public ::testing::WithParamInterface<UnsettledCase>
{
};

TEST_P(UnsettledSwapTest, TheNextSendStopsBeforeWritingAndAsksForAReceive)
{
    // The read-back is lost, so the failed send leaves the reverb bank uncertain. The failed swap
    // is reverb swap 1, the fifth swap overall.
    device.failNext(Request::headerRequest, Fault::silence);
    ASSERT_EQ(sendWithLostSwap(DeviceBank::reverbFx, 1, Fault::silence), MidiCommunicationErrorTimeout);
    ASSERT_TRUE(isUncertain(DeviceBank::reverbFx));
    const auto deviceBefore = device.slots(DeviceBank::reverbFx);
    // The spoiler is armed after the first send, so it acts on the next send's read-back or on the
    // slots that read-back will see.
    GetParam().spoil(device);

    const auto logged = device.received().size();
    WriteUserDataProcess second(data, clock);
    EXPECT_EQ(runJob(second), MidiCommunicationErrorReceiveWriteError);

    const auto log = device.received();
    EXPECT_EQ(writesFrom(device.received(), logged), 0u) << "nothing is written, in no bank";
    // The refusal came before any write, so the device counts as unchanged and the bank stays
    // uncertain.
    EXPECT_FALSE(second.hasChangedDevice());
    EXPECT_TRUE(isUncertain(DeviceBank::reverbFx));
    EXPECT_EQ(lastStatus, getMidiCommunicationMessage(MidiCommunicationErrorReceiveWriteError));
    EXPECT_EQ(lastDetail, getLocalizedText("WriteUserDataDeviceOrderUnknown"));
    if (english)
    {
        EXPECT_EQ(lastDetail, "The Pelto digital may hold its units in another order than the list shows. "
                              "Please use RECEIVE ALL, then send again.");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Spoilers, UnsettledSwapTest,
    ::testing::Values(
        UnsettledCase { "read_back_refused",
                        [](SimulatedDevice& device) { device.failNext(Request::headerRequest, Fault::nak, 3); } },
        UnsettledCase { "read_back_unanswered",
                        [](SimulatedDevice& device) { device.failNext(Request::headerRequest, Fault::silence, 7); } },
        UnsettledCase { "device_changed_meanwhile",
                        [](SimulatedDevice& device) {
                            device.setSlot(DeviceBank::reverbFx, 2,
                                           SimulatedDevice::slotWithHeader(headerOf(makeUnitBinary(DeviceBank::reverbFx, "New"))));
                        } }),
    [](const ::testing::TestParamInfo<UnsettledCase>& info) { return std::string(info.param.name); });

// A send that settles the swap and then is refused before it writes
// anything: it changed what the records say only if the device had carried
// the earlier swap out.
class SettledSwapTest : public RotationTest,
                        public ::testing::WithParamInterface<Fault>
{
};

TEST_P(SettledSwapTest, CountsAsAChangeOnlyWhenTheDeviceHadCarriedItOut)
{
    // An unanswered swap was carried out by the device. A lost request never reached it.
    const bool carriedOut = GetParam() == Fault::silence;
    device.failNext(Request::headerRequest, Fault::silence);
    ASSERT_EQ(sendWithLostSwap(DeviceBank::oscillator, 0, GetParam()), MidiCommunicationErrorTimeout);
    ASSERT_TRUE(isUncertain(DeviceBank::oscillator));

    // The next send first settles the swap by reading back, and then its first swap is refused.
    device.failNext(Request::swap, Fault::nak);
    WriteUserDataProcess second(data, clock);
    EXPECT_EQ(runJob(second), MidiCommunicationErrorReceiveNakOnReceive);
    EXPECT_FALSE(isUncertain(DeviceBank::oscillator));
    EXPECT_EQ(second.hasChangedDevice(), carriedOut);
    // After the settle, the indices must point at the device's real slots whichever way the swap
    // went. The third send can then complete from them.
    expectIndicesTruthfulEverywhere();

    WriteUserDataProcess third(data, clock);
    EXPECT_EQ(runJob(third), MidiCommunicationNoError);
    expectDeviceMatchesList();
}

INSTANTIATE_TEST_SUITE_P(Swaps, SettledSwapTest, ::testing::Values(Fault::silence, Fault::requestLost),
                         [](const ::testing::TestParamInfo<Fault>& info) {
                             return std::string(info.param == Fault::silence ? "carried_out" : "request_lost");
                         });
}
}
