/*
 * Tests the tasks that talk to the device over a CWQVMidi transport: how each waits for replies,
 * maps them to a result code, measures its time-out and reacts to an output that fails.
 * MidiCommunicationTaskTest drops requests into a virtual output and hands replies to the task
 * through ReceiveSysExMessage when the manual clock reports a wait, so virtual time shows how long
 * each task waited. ReplyWaitAfterSendTest holds the driver inside its message handler to show
 * that the time-out starts once the request has been taken. FailingOutputTest unplugs a fake raw
 * device to show that a write failure ends the wait before any span runs out. Each fixture creates
 * the transport and opens its ports by name in SetUp, and destroys the transport in TearDown.
 */
#include "midi/CWQVMidi.h"
#include "midi/DeviceInquiry.h"
#include "midi/MidiDeviceManager.h"
#include "midi/UserDataReceiver.h"
#include "midi/UserDataTransmitter.h"
#include "midi/ByteConversions.h"
#include "midi/DeviceFamilyOverride.h"
#include "midi/DeviceReplies.h"
#include "midi/ReplyWaitClocks.h"
#include "midi/TransportTestSupport.h"
#include "platform/RawMidiOutput.h"
#include "platform/VirtualMidiInputPort.h"
#include "platform/VirtualMidiOutputPort.h"
#include "support/DeviceUnitBinary.h"
#include "support/FakeRawMidiDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <utility>

namespace
{
using zarnet_midi::MessageKind;
using namespace zarnet_midi;
using namespace pelto_test::replies;
using pelto_test::toMessage;

// Tasks on a transport whose output drops the requests: replies are handed
// to the task as the receive thread would, and time runs on a manual clock.
class MidiCommunicationTaskTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        transport.Create("MidiCommunicationTaskTest");
        // output is declared before transport, so the port exists when it is opened by name here
        // and outlives the transport.
        ASSERT_TRUE(transport.MidiOutOpenByName(outputName));
    }

    void TearDown() override { transport.Destroy(); }

    static void deliver(MidiCommunicationTask& task, const std::vector<Bytes>& replies)
    {
        for (const auto& reply : replies)
            task.ReceiveSysExMessage(nullptr, toMessage(reply));
    }

    // The replies arrive once the task waits, after its request went out.
    void answerWith(MidiCommunicationTask& task, const std::vector<Bytes>& replies)
    {
        // The replies are captured by copy because callers pass temporaries; the task is captured
        // by reference and must still exist when the clock calls this.
        clock.whenWaiting = [&task, replies] { deliver(task, replies); };
    }

    pelto_test::DeviceFamilyOverride family;
    const juce::String outputName { "Task Test Out" };
    platform::VirtualMidiOutputPort output { outputName };
    CWQVMidi transport;
    pelto_test::ManualReplyWaitClock clock { 1000 };
};

TEST_F(MidiCommunicationTaskTest, WaitTakesTheFirstAcceptedMessageInArrivalOrder)
{
    DeviceInquiry task(transport, clock);
    // Queue order is 0x26, 0x24, 0x47, 0x23, 0x2A. The first wait skips the first three and takes
    // the 0x23 ack; the second wait then finds 0x2A, a user error.
    deliver(task, { maker(0x26), maker(0x24), maker(0x47), maker(0x23), maker(0x2A) });

    EXPECT_EQ(task.waitForReply({ MessageKind::Ack, MessageKind::UserCommError }, 100).getKind(), MessageKind::Ack);
    EXPECT_EQ(task.waitForReply({ MessageKind::Ack, MessageKind::UserCommError }, 100).getKind(),
              MessageKind::UserCommError);
    // Both replies were already queued, so neither wait let any virtual time pass.
    EXPECT_EQ(clock.now.load(), 1000u);
}

TEST_F(MidiCommunicationTaskTest, WaitTimesOutOnlyOnceMoreThanItsSpanHasPassed)
{
    // The last start puts the wait across the 32-bit wrap: 0xFFFFFF00 + 3001 wraps to 2745. The
    // unsigned difference is still 3001, so the case passes only if the task measures elapsed time
    // by unsigned subtraction.
    const uint32_t starts[] = { 0, 1000, 0xFFFFFF00u };
    for (const auto start : starts)
    {
        clock.now = start;
        DeviceInquiry task(transport, clock);
        // The queued ack is not a Nak, so it must not end this wait.
        deliver(task, { maker(0x23) });

        const auto information = task.waitForReply({ MessageKind::Nak }, 3000);

        EXPECT_EQ(information.getKind(), MessageKind::NoInformation) << start;
        EXPECT_EQ(information.getData().getSize(), 0u);
        // A span of 3000 times out only once more than 3000 ms has passed, so the clock ends 3001
        // ms after the start.
        EXPECT_EQ(clock.now.load() - start, 3001u) << start;
    }
}

TEST_F(MidiCommunicationTaskTest, AMessagePushedDuringTheWaitEndsItAtOnce)
{
    // No clock is given here; the test relies on the pushed message waking the wait. The 60 s span
    // would otherwise make the test hang for a minute.
    DeviceInquiry task(transport);

    std::thread device([&task] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        task.ReceiveSysExMessage(nullptr, toMessage(maker(0x23)));
    });
    const auto information = task.waitForReply({ MessageKind::Ack }, 60000);
    device.join();

    EXPECT_EQ(information.getKind(), MessageKind::Ack);
}

struct TransmitterCase
{
    const char* name;
    std::vector<Bytes> replies;
    MidiCommunicationResult result;
    // How far the manual clock moved during the request: 0 when a reply ends the wait, or the span
    // plus one when the wait times out.
    uint32_t virtualWaitMs;
};

TEST_F(MidiCommunicationTaskTest, TransmitterMapsTheReplyToAResult)
{
    // Each case is run against all three requests. The broken reply is 7 + 40 = 47 bytes, where a
    // full header reply is 48. The 60001 is the 60 s reply span plus the one millisecond needed to
    // exceed it. Replies of kinds nobody waits for neither end the wait nor change the result.
    const TransmitterCase cases[] = {
        { "ack", { maker(0x23) }, MidiCommunicationNoError, 0 },
        { "nak", { maker(0x24) }, MidiCommunicationErrorReceiveNakOnReceive, 0 },
        { "user error", { maker(0x2A) }, MidiCommunicationErrorReceiveUserCommErr, 0 },
        { "broken header reply", { maker(0x49, Bytes(40, 0x00)) }, MidiCommunicationErrorMessageBroken, 0 },
        { "unwaited replies skipped", { maker(0x26), maker(0x47), maker(0x48), maker(0x4A), emptyHeaderReply(), maker(0x23) },
          MidiCommunicationNoError, 0 },
        { "silence", {}, MidiCommunicationErrorTimeout, 60001 },
        { "only replies nobody waits for", { maker(0x26), identityReply(0) }, MidiCommunicationErrorTimeout, 60001 },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        const int32_t slot = 3, target = 5;
        const zarnet_data::UserModFXData record;
        const std::function<MidiCommunicationResult(UserModFXDataTransmitter&)> requests[] = {
            [&](UserModFXDataTransmitter& t) { return t.clearSlot(slot); },
            [&](UserModFXDataTransmitter& t) { return t.swapSlots(slot, target); },
            [&](UserModFXDataTransmitter& t) { return t.dumpSlot(slot, record); },
        };

        for (const auto& request : requests)
        {
            // A new transmitter for each request, so no reply left from the previous one can be
            // queued.
            UserModFXDataTransmitter transmitter(transport, 0, clock);
            answerWith(transmitter, testCase.replies);
            const auto before = clock.now.load();

            EXPECT_EQ(request(transmitter), testCase.result);
            EXPECT_EQ(clock.now.load() - before, testCase.virtualWaitMs);
        }
    }
}

struct ReceiverCase
{
    const char* name;
    std::vector<Bytes> replies;
    MidiCommunicationResult result;
    int32_t state;
    Bytes header;
    uint32_t virtualWaitMs;
};

TEST_F(MidiCommunicationTaskTest, ReceiverMapsTheReplyAndKeepsTheSlotRecord)
{
    // A full header reply is 7 + 3 bytes, then 37 bytes of 32 packed seven to eight (four groups
    // of 8 plus 5), then F7: 48 in all; the broken case has 7 + 23 = 30. An empty slot or an
    // all-zero header gives state 0 and a zero header. An ack ends nothing here, so the request
    // waits out its 5 s span and ends at 5001.
    const ReceiverCase cases[] = {
        { "a unit", { headerReply(slotHeader(0x02)) }, MidiCommunicationNoError, 1, slotHeader(0x02), 0 },
        { "an empty slot", { emptyHeaderReply() }, MidiCommunicationNoError, 0, Bytes(32, 0), 0 },
        { "a header whose target word is zero", { headerReply(Bytes(32, 0x00)) }, MidiCommunicationNoError, 0,
          Bytes(32, 0), 0 },
        { "nak", { maker(0x24) }, MidiCommunicationErrorReceiveNakOnReceive, 0, Bytes(32, 0), 0 },
        { "user error", { maker(0x2F) }, MidiCommunicationErrorReceiveUserCommErr, 0, Bytes(32, 0), 0 },
        { "header reply of 30 bytes", { maker(0x49, Bytes(23, 0x00)) }, MidiCommunicationErrorMessageBroken, 0,
          Bytes(32, 0), 0 },
        { "an ack is not a header", { maker(0x23) }, MidiCommunicationErrorTimeout, 0, Bytes(32, 0), 5001 },
        { "silence", {}, MidiCommunicationErrorTimeout, 0, Bytes(32, 0), 5001 },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        UserDelFXDataReceiver receiver(transport, 0, clock);
        answerWith(receiver, testCase.replies);
        const auto before = clock.now.load();
        const int32_t slot = 6;

        EXPECT_EQ(receiver.requestSlotHeader(slot), testCase.result);

        const auto& record = receiver.getSlotData();
        const bool succeeded = testCase.result == MidiCommunicationNoError;
        EXPECT_EQ(record.getState(), testCase.state);
        // The record takes the requested slot index only on success; every failing case leaves it
        // at -1.
        EXPECT_EQ(record.getDeviceSlotIndex(), succeeded ? slot : -1);
        // A header request never fills the unit binary, even when the slot holds a unit.
        EXPECT_TRUE(record.getUnitBinary().isEmpty());
        // The header is compared as its raw 32 bytes, so the top-bit bytes set by slotHeader show
        // whether unpacking kept them; on failure all 32 stay zero.
        const auto* header = reinterpret_cast<const uint8_t*>(&record.getSlotHeader());
        EXPECT_EQ(Bytes(header, header + 32), testCase.header);
        EXPECT_EQ(clock.now.load() - before, testCase.virtualWaitMs);
    }
}

struct InquiryCase
{
    const char* name;
    std::vector<Bytes> replies;
    MidiCommunicationResult result;
    int32_t channel;
    uint32_t virtualWaitMs;
};

TEST_F(MidiCommunicationTaskTest, DeviceInquiryAcceptsOnlyThisMakersFamilyAndTakesItsChannel)
{
    // identityReply takes the device id, maker, family low byte and family high byte. 0x57 with
    // 0x01 matches the family id 343 (0x157) that the fixture's override sets, so swapped bytes or
    // 0x58 are refused. The channel is the device id's low four bits in the cases shown, e.g. 0x23
    // gives 3. Only the first identity reply counts, even when a matching one follows. Silence
    // ends at 3001, past the 3 s span.
    const InquiryCase cases[] = {
        { "this device", { identityReply(0x00) }, MidiCommunicationNoError, 0, 0 },
        { "device id 0x23 gives channel 3", { identityReply(0x23) }, MidiCommunicationNoError, 3, 0 },
        { "maker replies are skipped", { maker(0x23), identityReply(0x05) }, MidiCommunicationNoError, 5, 0 },
        { "another maker", { identityReply(0x00, 0x41) }, MidiCommunicationErrorTargetDevice, 0, 0 },
        { "another family", { identityReply(0x00, 0x42, 0x58) }, MidiCommunicationErrorTargetDevice, 0, 0 },
        { "family bytes swapped", { identityReply(0x00, 0x42, 0x01, 0x57) }, MidiCommunicationErrorTargetDevice, 0, 0 },
        { "the first identity reply decides", { identityReply(0x00, 0x41), identityReply(0x02) },
          MidiCommunicationErrorTargetDevice, 0, 0 },
        { "silence", {}, MidiCommunicationErrorTimeout, 0, 3001 },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        DeviceInquiry inquiry(transport, clock);
        answerWith(inquiry, testCase.replies);
        const auto before = clock.now.load();

        EXPECT_EQ(inquiry.execute(), testCase.result);
        EXPECT_EQ(inquiry.getChannel(), testCase.channel);
        EXPECT_EQ(clock.now.load() - before, testCase.virtualWaitMs);
    }
}

struct LeftOverCase
{
    const char* name;
    // Queued before the request goes out: a doubled or late reply.
    std::vector<Bytes> leftOver;
    // The device's answer to the request.
    std::vector<Bytes> answer;
    MidiCommunicationResult result;
};

TEST_F(MidiCommunicationTaskTest, AReplyQueuedBeforeTheRequestCannotAnswerIt)
{
    const int32_t slot = 2;
    // The left-over reply is queued before clearSlot sends. The expected results follow the answer
    // alone: a stale ack cannot turn a refusal or silence into success, and a stale refusal cannot
    // spoil a later ack.
    const LeftOverCase transmitterCases[] = {
        { "acknowledge, then a refusal", { maker(0x23) }, { maker(0x24) }, MidiCommunicationErrorReceiveNakOnReceive },
        { "acknowledge, then silence", { maker(0x23) }, {}, MidiCommunicationErrorTimeout },
        { "refusal, then an acknowledge", { maker(0x24) }, { maker(0x23) }, MidiCommunicationNoError },
    };

    for (const auto& testCase : transmitterCases)
    {
        SCOPED_TRACE(testCase.name);
        UserOscDataTransmitter transmitter(transport, 0, clock);
        deliver(transmitter, testCase.leftOver);
        answerWith(transmitter, testCase.answer);

        EXPECT_EQ(transmitter.clearSlot(slot), testCase.result);
    }

    {
        SCOPED_TRACE("header of another slot, then this slot's");
        UserRevFXDataReceiver receiver(transport, 0, clock);
        deliver(receiver, { headerReply(slotHeader(0x03, "Stale")) });
        // Both replies share module 0x03 and differ only in name, so the name shows which reply
        // the receiver kept.
        answerWith(receiver, { headerReply(slotHeader(0x03, "Hall")) });

        EXPECT_EQ(receiver.requestSlotHeader(slot), MidiCommunicationNoError);
        EXPECT_EQ(receiver.getSlotData().getName(), "Hall");
    }

    {
        SCOPED_TRACE("another device's identity, then this device's");
        DeviceInquiry inquiry(transport, clock);
        // A queued reply from another maker would end the inquiry with the target-device error if
        // it were taken; the result must come from the answer.
        deliver(inquiry, { identityReply(0x00, 0x41) });
        answerWith(inquiry, { identityReply(0x04) });

        EXPECT_EQ(inquiry.execute(), MidiCommunicationNoError);
        EXPECT_EQ(inquiry.getChannel(), 4);
    }
}

//==============================================================================
// A task that sends what it is given, on a transport whose output is a
// driver that takes a request only when the test lets it.
class ProbeTask final : public MidiCommunicationTask
{
public:
    // The task joins the transport in its constructor and leaves it in its destructor, so it is
    // joined exactly for its lifetime.
    ProbeTask(CWQVMidi& transport, ReplyWaitClock& clock) : MidiCommunicationTask(transport, 0, clock) { joinTransport(); }
    ~ProbeTask() override { leaveTransport(); }

    using MidiCommunicationTask::send;
};

// Each wait that nothing ends within a moment of real time lets up to a
// step of the clock's time pass; onStep is called with the new time.
class SteppingReplyWaitClock : public ReplyWaitClock
{
public:
    uint32_t getMillisecondCounter() override { return now.load(); }

    void waitForMessage(midi::MidiMessageQueue& queue, uint32_t milliseconds) override
    {
        // std::exchange empties the hook as it calls it, so it runs only on the first wait.
        if (beforeFirstWait)
            std::exchange(beforeFirstWait, {})(queue);

        // Five real milliseconds for a message; if one arrives, the wait returns without moving
        // virtual time.
        if (queue.waitForMessage(5))
            return;

        // With the default step of 1000, a 60000 ms wait advances 1000 ms per call, so onStep sees
        // every whole second.
        now += std::min(milliseconds, step);
        if (onStep)
            onStep(now.load());
    }

    std::atomic<uint32_t> now { 0 };
    uint32_t step = 1000;
    std::function<void(uint32_t)> onStep;
    std::function<void(midi::MidiMessageQueue&)> beforeFirstWait;
};

class ReplyWaitAfterSendTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every message the output receives blocks this call until letTheDriverTake sets mayTake,
        // so the request counts as not yet taken by the driver.
        output.setMessageHandler([this](const std::vector<std::uint8_t>&) {
            std::unique_lock<std::mutex> guard(lock);
            taken.wait(guard, [this] { return mayTake; });
        });

        transport.Create("ReplyWaitAfterSend");
        ASSERT_TRUE(transport.MidiInOpenByName(inputName) && transport.MidiOutOpenByName(outputName));
    }

    void TearDown() override
    {
        // The handler is released first so a send still blocked in it can return; otherwise
        // Destroy would be left waiting on a call that never ends.
        letTheDriverTake();
        transport.Destroy();
        output.setMessageHandler(nullptr);
    }

    void letTheDriverTake()
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            // mayTake is set under the lock and notified after, so the handler's predicate check
            // cannot miss the change.
            mayTake = true;
        }
        taken.notify_all();
    }

    // Long enough that a driver at the slowest MIDI rate needs 120 s for it.
    const juce::MemoryBlock request = [] {
        // At the slowest rate this request takes 120 s to go out, so the allowance while sending
        // is 120 s on top of the 60 s reply span.
        const auto bytes = transport_test::makeSysEx(120 * MidiCommunicationTask::slowestBytesPerSecond);
        return juce::MemoryBlock(bytes.data(), bytes.size());
    }();

    pelto_test::DeviceFamilyOverride family;
    const juce::String inputName { "Reply Wait In" };
    const juce::String outputName { "Reply Wait Out" };
    platform::VirtualMidiInputPort input { inputName };
    platform::VirtualMidiOutputPort output { outputName };
    CWQVMidi transport;
    SteppingReplyWaitClock clock;

    std::mutex lock;
    std::condition_variable taken;
    bool mayTake = false;
};

TEST_F(ReplyWaitAfterSendTest, TheTimeOutRunsFromTheMomentTheDriverHasTakenTheRequest)
{
    // The driver takes the request after 100 s, the device answers 50 s
    // later: within the 60 s the reply may take once the request has left.
    clock.onStep = [this](uint32_t now) {
        // The driver takes the request at 100 s, and the ack arrives at 150 s. With the 60 s
        // counted from 100 s the deadline is 160 s; counted from the send at 0 it would have
        // passed at 60 s.
        if (now == 100000)
            letTheDriverTake();
        if (now == 150000)
            input.send(maker(0x23));
    };
    ProbeTask task(transport, clock);
    task.send(request);

    EXPECT_EQ(task.waitForReply({ MessageKind::Ack }, 60000).getKind(), MessageKind::Ack);
    EXPECT_LT(clock.now.load(), 160000u);
}

TEST_F(ReplyWaitAfterSendTest, ARequestTheDriverNeverTakesEndsInATimeOutAfterItsAllowance)
{
    ProbeTask task(transport, clock);
    task.send(request);

    EXPECT_EQ(task.waitForReply({ MessageKind::Ack }, 60000).getKind(), MessageKind::NoInformation);
    // 120 s to send plus 60 s for the reply gives 180000; the upper bound leaves two 1000 ms steps
    // of slack.
    EXPECT_GE(clock.now.load(), 180000u);
    EXPECT_LE(clock.now.load(), 182000u);
}

TEST_F(ReplyWaitAfterSendTest, ADoneNoticeBetweenTheSendingCheckAndTheWaitStillEndsTheAllowance)
{
    // The task has seen the request still going out; the driver takes it
    // before the task's wait begins.
    clock.step = std::numeric_limits<uint32_t>::max();
    // Runs after the task has seen the request still going out but before it waits: the driver
    // takes the request, and the spin lasts until the queue no longer reports sending.
    clock.beforeFirstWait = [this](midi::MidiMessageQueue& queue) {
        letTheDriverTake();
        while (queue.isSending())
            std::this_thread::yield();
    };
    ProbeTask task(transport, clock);
    task.send(request);

    EXPECT_EQ(task.waitForReply({ MessageKind::Ack }, 60000).getKind(), MessageKind::NoInformation);
    // The wait must end within the 60 s reply span plus slack; it must not also grant the 120 s
    // send allowance.
    EXPECT_LE(clock.now.load(), 61000u);
}

//==============================================================================
// A wait that nothing ends within a moment of real time lets its whole span
// pass at once, and counts it as skipped. While the request is still going
// out the moment is long: the driver's real work is not a silent device.
class SkippingReplyWaitClock : public ReplyWaitClock
{
public:
    uint32_t getMillisecondCounter() override { return now.load(); }

    void waitForMessage(midi::MidiMessageQueue& queue, uint32_t milliseconds) override
    {
        // While the request is still going out the real wait is 5 s, otherwise at most 20 ms, so a
        // slow driver is not taken for a silent device.
        const uint32_t moment = queue.isSending() ? 5000 : std::min(milliseconds, 20u);
        if (queue.waitForMessage(moment))
            return;

        // The whole span passes at once and is also added to skipped, so a nonzero skipped shows
        // that some wait ran out.
        now += milliseconds;
        skipped += milliseconds;
    }

    std::atomic<uint32_t> now { 0 };
    std::atomic<uint32_t> skipped { 0 };
};

// Tasks on a transport whose output is a raw MIDI device at the 5-pin MIDI
// rate, which can go away as an unplugged one does.
class FailingOutputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        output.setConnectionOpener([this]() -> std::unique_ptr<platform::MidiOutputConnection> {
            auto stream = device.open();
            if (stream == nullptr)
                return nullptr;
            return std::make_unique<platform::RawMidiOutput>(std::move(stream));
        });

        transport.Create("FailingOutput");
        ASSERT_TRUE(transport.MidiOutOpenByName(outputName));
    }

    void TearDown() override { transport.Destroy(); }

    static constexpr std::size_t bufferSize = 4096;
    pelto_test::DeviceFamilyOverride family;
    pelto_test::FakeRawMidiDevice device { { 3125.0, bufferSize } };
    const juce::String outputName { "Failing Output" };
    platform::VirtualMidiOutputPort output { outputName };
    CWQVMidi transport;
    SkippingReplyWaitClock clock;
};

using Request = std::function<MidiCommunicationResult(CWQVMidi&, ReplyWaitClock&)>;

// A unit that makes a dump of 32 KiB: over ten seconds at the 5-pin rate.
MidiCommunicationResult dumpAUnit(CWQVMidi& transport, ReplyWaitClock& clock)
{
    // 32 KiB at 3125 bytes per second takes about 10.5 s, longer than the 4096-byte buffer takes
    // to fill.
    const auto binary = pelto_test::makeUnitBinary(pelto_test::DeviceBank::oscillator, "Long", 32 * 1024 - 1156);
    const zarnet_data::UserOscData record(juce::MemoryBlock(binary.data(), binary.size()));
    UserOscDataTransmitter transmitter(transport, 0, clock);
    return transmitter.dumpSlot(3, record);
}

enum class Unplug
{
    beforeTheRequest,
    whileWriting,
    whileWaitingForRoom
};

struct FailedSendCase
{
    const char* name;
    Unplug unplug;
    Request request;
};

// gtest prints the case's name instead of its raw bytes in failure messages.
void PrintTo(const FailedSendCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class FailedSendTest : public FailingOutputTest,
                       public ::testing::WithParamInterface<FailedSendCase>
{
};

TEST_P(FailedSendTest, EndsTheWaitAtOnceWithTheWriteFailure)
{
    const auto& testCase = GetParam();

    // whileWriting lets the device take the full buffer plus 100 bytes before failing, so the
    // failure hits a write in progress.
    if (testCase.unplug == Unplug::beforeTheRequest)
        device.unplug();
    else if (testCase.unplug == Unplug::whileWriting)
        device.unplugAfter(bufferSize + 100);

    // The request runs on its own thread so this thread can unplug the device while it runs and
    // bound the whole wait.
    auto result = std::async(std::launch::async, [&] { return testCase.request(transport, clock); });

    if (testCase.unplug == Unplug::whileWaitingForRoom)
    {
        // Polls up to 4000 × 5 ms, 20 s, until the device has taken a full buffer, so the unplug
        // lands while the writer waits for room.
        for (int i = 0; i < 4000 && device.getTakenCount() < bufferSize; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));

        ASSERT_GE(device.getTakenCount(), bufferSize);
        device.unplug();
    }

    // A request that hangs fails here after 30 real seconds instead of blocking the suite.
    ASSERT_EQ(result.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(result.get(), MidiCommunicationErrorReceiveWriteError);
    EXPECT_EQ(clock.skipped.load(), 0u) << "a wait ran out";
}

INSTANTIATE_TEST_SUITE_P(
    Unplugged, FailedSendTest,
    ::testing::Values(
        FailedSendCase { "dump_while_writing", Unplug::whileWriting, dumpAUnit },
        FailedSendCase { "dump_while_waiting_for_room", Unplug::whileWaitingForRoom, dumpAUnit },
        FailedSendCase { "dump_before_any_byte", Unplug::beforeTheRequest, dumpAUnit },
        FailedSendCase { "clear", Unplug::beforeTheRequest,
                         [](CWQVMidi& transport, ReplyWaitClock& clock) {
                             return UserRevFXDataTransmitter(transport, 0, clock).clearSlot(2);
                         } },
        FailedSendCase { "swap", Unplug::beforeTheRequest,
                         [](CWQVMidi& transport, ReplyWaitClock& clock) {
                             return UserModFXDataTransmitter(transport, 0, clock).swapSlots(2, 5);
                         } },
        FailedSendCase { "header_request", Unplug::beforeTheRequest,
                         [](CWQVMidi& transport, ReplyWaitClock& clock) {
                             return UserDelFXDataReceiver(transport, 0, clock).requestSlotHeader(1);
                         } },
        FailedSendCase { "device_inquiry", Unplug::beforeTheRequest,
                         [](CWQVMidi& transport, ReplyWaitClock& clock) { return DeviceInquiry(transport, clock).execute(); } }),
    [](const ::testing::TestParamInfo<FailedSendCase>& info) { return std::string(info.param.name); });

TEST_F(FailingOutputTest, ARequestOnAnOutputThatHasFailedEndsAtOnce)
{
    device.unplug();
    // The first dump hits the unplugged device and fails with the write error.
    ASSERT_EQ(dumpAUnit(transport, clock), MidiCommunicationErrorReceiveWriteError);

    // The driver now refuses every message before it is queued.
    UserOscDataTransmitter transmitter(transport, 0, clock);
    // A second request on the same transport also fails at once, without waiting out any span.
    EXPECT_EQ(transmitter.clearSlot(0), MidiCommunicationErrorReceiveWriteError);
    EXPECT_EQ(clock.skipped.load(), 0u) << "a wait ran out";
}
}
