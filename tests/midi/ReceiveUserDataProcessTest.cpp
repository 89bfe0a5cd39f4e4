/*
 * Tests ReceiveUserDataProcess against the simulated device. The process sends an identity
 * request, then one header request for each slot of four banks (16, 16, 8 and 8, so 48 in all). It
 * fills the UserData record at each position with the header, the device slot index and a state.
 * SetUp names five slots. expectReceived turns a step count into how many positions of each bank
 * should be filled. Failure cases hold back or fault one request, and may inject a reply in its
 * place. Each test then checks the result code, progress, messages and the positions received
 * before the stop.
 */
#include "midi/SimulatedDeviceJobFixture.h"
#include "midi/DeviceReplies.h"
#include "midi/MidiCommunicationResult.h"
#include "midi/ReceiveUserDataProcess.h"

#include <gtest/gtest.h>

namespace pelto_test
{
namespace
{
using namespace zarnet_midi;
using zarnet_data::UserData;

// Positions below upTo must mirror the device slot: same header, own index, and an empty or
// on-device state with no unit binary. Positions from upTo on must stay untouched, with index -1
// and state empty.
template <class Record>
void expectBankReceived(const SimulatedDevice& device, DeviceBank bank, const UserData& data, int32_t upTo)
{
    const auto slots = device.slots(bank);
    for (int32_t position = 0; position < Record::numSlots; ++position)
    {
        // Labels each failure with its bank and position.
        SCOPED_TRACE(testing::Message() << "bank " << static_cast<int>(bank) << " position " << position);
        const auto& record = data.getData<Record>(position);
        if (position >= upTo)
        {
            EXPECT_EQ(record.getDeviceSlotIndex(), -1);
            EXPECT_EQ(record.getState(), zarnet_data::kUserSlotStateEmpty);
            continue;
        }
        const auto& slot = slots[static_cast<size_t>(position)];
        EXPECT_EQ(headerOf(record), headerOf(slot));
        EXPECT_EQ(record.getDeviceSlotIndex(), position);
        EXPECT_EQ(record.getState(), slot.isEmpty() ? zarnet_data::kUserSlotStateEmpty
                                                    : zarnet_data::kUserSlotStateOnDevice);
        EXPECT_TRUE(record.getUnitBinary().isEmpty());
    }
}

class ReceiveUserDataProcessTest : public SimulatedDeviceJobTest
{
protected:
    void SetUp() override
    {
        SimulatedDeviceJobTest::SetUp();
        device.setSlot(DeviceBank::oscillator, 0, SimulatedDevice::slotWithHeader(replies::slotHeader(0x04, "Saw")));
        device.setSlot(DeviceBank::oscillator, 15, SimulatedDevice::slotWithHeader(replies::slotHeader(0x04, "Last")));
        device.setSlot(DeviceBank::modulationFx, 3, SimulatedDevice::slotWithHeader(replies::slotHeader(0x01, "Flanger")));
        device.setSlot(DeviceBank::delayFx, 7, SimulatedDevice::slotWithHeader(replies::slotHeader(0x02, "Tape")));
        device.setSlot(DeviceBank::reverbFx, 4, SimulatedDevice::slotWithHeader(replies::slotHeader(0x03, "Hall")));
    }

    // Positions received: the whole bank before the one reached, upTo of it.
    void expectReceived(int32_t steps)
    {
        // Fills banks in order, each up to its size. For 19 steps: oscillator 16, modulation 3,
        // delay 0, reverb 0.
        const int32_t sizes[] = { 16, 16, 8, 8 };
        int32_t upTo[4];
        for (int bank = 0; bank < 4; ++bank)
        {
            upTo[bank] = juce::jlimit(0, sizes[bank], steps);
            steps -= upTo[bank];
        }
        expectBankReceived<zarnet_data::UserOscData>(device, DeviceBank::oscillator, data, upTo[0]);
        expectBankReceived<zarnet_data::UserModFXData>(device, DeviceBank::modulationFx, data, upTo[1]);
        expectBankReceived<zarnet_data::UserDelFXData>(device, DeviceBank::delayFx, data, upTo[2]);
        expectBankReceived<zarnet_data::UserRevFXData>(device, DeviceBank::reverbFx, data, upTo[3]);
    }

    // Header requests are answered at once up to the one at index, whose
    // reply the device holds back while the test answers in its place.
    void holdBackHeaderReply(int index)
    {
        for (int i = 0; i < index; ++i)
            device.delayNext(Request::headerRequest, 0);
        // Only this request is held long enough for the test's injected reply to arrive first.
        device.delayNext(Request::headerRequest, 20000);
    }

    UserData data;
};

TEST_F(ReceiveUserDataProcessTest, ReadsTheFortyEightHeadersInBankOrder)
{
    ReceiveUserDataProcess process(data, clock);

    EXPECT_EQ(runJob(process), MidiCommunicationNoError);

    // The expected log: the inquiry, then one request per slot in bank order, with the slot index
    // in byte 8.
    std::vector<Bytes> expected { identityRequest };
    for (const auto& [module, size] : { std::pair<uint8_t, int> { 0x04, 16 }, { 0x01, 16 }, { 0x02, 8 }, { 0x03, 8 } })
        for (int slot = 0; slot < size; ++slot)
            expected.push_back({ 0xF0, 0x42, 0x33, 0x00, 0x01, 0x57, 0x19, module, static_cast<uint8_t>(slot), 0xF7 });
    EXPECT_EQ(device.received(), expected);

    expectReceived(48);
    EXPECT_EQ(data.getModFXData(3).getName(), "Flanger");
    // Progress 1.0 is also what the observer saw last.
    EXPECT_EQ(process.getProgress(), 1.0f);
    EXPECT_EQ(observedProgress, 1.0f);
    EXPECT_EQ(process.getStatusMessage(), getLocalizedText("CommunicationProcessReceiveUserData"));
    EXPECT_EQ(process.getDetailMessage(), "");
    // The title text is checked only under English.
    if (english)
    {
        EXPECT_EQ(process.getTitle(), "Receive User Data");
    }
}

TEST_F(ReceiveUserDataProcessTest, AnEmptyDeviceGivesEmptyRecordsAtTheirPositions)
{
    // Every slot of every bank is set to an empty DeviceSlot.
    for (auto bank : { DeviceBank::oscillator, DeviceBank::modulationFx, DeviceBank::delayFx, DeviceBank::reverbFx })
        for (int slot = 0; slot < SimulatedDevice::bankSize(bank); ++slot)
            device.setSlot(bank, slot, DeviceSlot {});

    ReceiveUserDataProcess process(data, clock);
    EXPECT_EQ(runJob(process), MidiCommunicationNoError);

    expectReceived(48);
    for (int32_t i = 0; i < 8; ++i)
    {
        EXPECT_EQ(data.getRevFXData(i).getState(), zarnet_data::kUserSlotStateEmpty);
        // Empty records still get their device slot index.
        EXPECT_EQ(data.getRevFXData(i).getDeviceSlotIndex(), i);
    }
}

struct ReceiveFailureCase
{
    const char* name;
    // The header request that fails, counted from 0; -1 for the inquiry.
    int failingRequest;
    // When set, this scripts the fault on the device; otherwise the request at failingRequest is
    // held back.
    std::function<void(SimulatedDevice&)> scriptFault;
    // Sent by the test in place of the held-back reply; when empty, nothing arrives and the
    // request times out.
    Bytes injectedReply;
    MidiCommunicationResult result;
};

void PrintTo(const ReceiveFailureCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class ReceiveFailureTest : public ReceiveUserDataProcessTest,
                           public ::testing::WithParamInterface<ReceiveFailureCase>
{
};

TEST_P(ReceiveFailureTest, StopsWithTheCodeAndTheProgressReached)
{
    const auto& testCase = GetParam();
    if (testCase.scriptFault)
        testCase.scriptFault(device);
    else if (testCase.failingRequest >= 0)
        holdBackHeaderReply(testCase.failingRequest);

    ReceiveUserDataProcess process(data, clock);
    // The inquiry plus every header request up to and including the failing one. For example, 19
    // gives 21 and -1 gives only the inquiry.
    const auto logged = static_cast<size_t>(testCase.failingRequest + 2);
    const auto result = runJob(process, logged, [&](midi::MidiCommunicationThread&) {
        if (! testCase.injectedReply.empty())
            injectReply(testCase.injectedReply);
    });

    EXPECT_EQ(result, testCase.result);
    // Clamps -1 to 0; progress is then steps out of 48, for example 19/48.
    const int steps = juce::jmax(0, testCase.failingRequest);
    EXPECT_FLOAT_EQ(process.getProgress(), static_cast<float>(steps) / 48.0f);
    EXPECT_EQ(device.received().size(), logged);
    EXPECT_EQ(process.getStatusMessage(), getMidiCommunicationMessage(testCase.result));
    EXPECT_EQ(process.getDetailMessage(), getMidiCommunicationDetail(testCase.result));
    expectReceived(steps);
}

// Byte 2 gets 0x33, the value this byte has in the process's own header requests above.
Bytes onChannel3(Bytes reply)
{
    reply[2] = 0x33;
    return reply;
}

// The index of the failing header request picks the bank position. 19 is modulation slot 3 (16 +
// 3), 37 is delay slot 5 (32 + 5), 40 is reverb slot 0, and 47 is the last slot.
INSTANTIATE_TEST_SUITE_P(
    DeviceFaults, ReceiveFailureTest,
    ::testing::Values(
        ReceiveFailureCase { "inquiry_unanswered", -1, [](SimulatedDevice& d) { d.failNext(Request::identity, Fault::silence); },
                             {}, MidiCommunicationErrorTimeout },
        ReceiveFailureCase { "another_family", -1, [](SimulatedDevice& d) { d.failNext(Request::identity, Fault::otherFamily); },
                             {}, MidiCommunicationErrorTargetDevice },
        ReceiveFailureCase { "first_header_refused", 0, [](SimulatedDevice& d) { d.failNext(Request::headerRequest, Fault::nak); },
                             {}, MidiCommunicationErrorReceiveNakOnReceive },
        ReceiveFailureCase { "first_header_user_error", 0,
                             [](SimulatedDevice& d) { d.failNext(Request::headerRequest, Fault::userCommError); }, {},
                             MidiCommunicationErrorReceiveUserCommErr },
        ReceiveFailureCase { "first_header_broken", 0,
                             [](SimulatedDevice& d) { d.failNext(Request::headerRequest, Fault::brokenReply); }, {},
                             MidiCommunicationErrorMessageBroken },
        ReceiveFailureCase { "modulation_slot_3_refused", 19, {}, onChannel3(replies::maker(0x24)),
                             MidiCommunicationErrorReceiveNakOnReceive },
        ReceiveFailureCase { "delay_slot_5_user_error", 37, {}, onChannel3(replies::maker(0x29)),
                             MidiCommunicationErrorReceiveUserCommErr },
        ReceiveFailureCase { "header_reply_of_30_bytes", 40, {}, onChannel3(replies::maker(0x49, replies::concatenate(Bytes(22, 0x00), { 0xF7 }))),
                             MidiCommunicationErrorMessageBroken },
        ReceiveFailureCase { "last_header_unanswered", 47, {}, {}, MidiCommunicationErrorTimeout }),
    [](const ::testing::TestParamInfo<ReceiveFailureCase>& info) { return std::string(info.param.name); });

TEST_F(ReceiveUserDataProcessTest, CancelWhileAHeaderIsAwaitedStoresItThenStops)
{
    // Delay slot 5 is the 38th header request.
    for (int i = 0; i < 37; ++i)
        device.delayNext(Request::headerRequest, 0);
    // The 38th request is held briefly, so the cancel arrives while its header is awaited.
    device.delayNext(Request::headerRequest, 150);
    device.setSlot(DeviceBank::delayFx, 5, SimulatedDevice::slotWithHeader(replies::slotHeader(0x02, "Ping")));

    ReceiveUserDataProcess process(data, clock);
    // Signals the job thread to exit once the 39 requests are expected.
    const auto result = runJob(process, 1 + 38,
                               [](midi::MidiCommunicationThread& thread) { thread.signalThreadShouldExit(); });

    EXPECT_EQ(result, MidiCommunicationCanceled);
    EXPECT_EQ(device.received().size(), 1u + 38u);
    // The awaited header is still stored, so 38 positions are filled before the stop.
    expectReceived(38);
    EXPECT_EQ(data.getDelFXData(5).getName(), "Ping");
    EXPECT_FLOAT_EQ(process.getProgress(), 38.0f / 48.0f);
    EXPECT_EQ(process.getStatusMessage(), getMidiCommunicationMessage(MidiCommunicationCanceled));
    EXPECT_EQ(process.getDetailMessage(), "");
    if (english)
    {
        EXPECT_EQ(process.getStatusMessage(), "Canceled.");
    }
}

TEST_F(ReceiveUserDataProcessTest, ADoubledHeaderReplyDoesNotShiftTheRestOfTheBank)
{
    device.setSlot(DeviceBank::oscillator, 2, SimulatedDevice::slotWithHeader(replies::slotHeader(0x04, "Square")));
    device.delayNext(Request::headerRequest, 20, 2);
    device.failNext(Request::headerRequest, Fault::doubleReply, 2);

    SettlingReplyWaitClock settling;
    ReceiveUserDataProcess process(data, settling);

    EXPECT_EQ(runJob(process), MidiCommunicationNoError);
    expectReceived(48);
    // Square at position 2, an empty slot 3, and Last still at 15 show the extra reply did not
    // move later headers to the wrong positions.
    EXPECT_EQ(data.getOscData(2).getName(), "Square");
    EXPECT_EQ(data.getOscData(3).getState(), zarnet_data::kUserSlotStateEmpty);
    EXPECT_EQ(data.getOscData(15).getName(), "Last");
}
}
}
