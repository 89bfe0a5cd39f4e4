#include "platform/MidiHeaderFlags.h"
#include "platform/MidiOutDriver.h"
#include "platform/RawMidiOutput.h"
#include "platform/ThreadMessageQueue.h"
#include "support/FakeRawMidiDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <future>
#include <optional>
#include <thread>

namespace
{
using namespace platform;
using namespace std::chrono_literals;
using pelto_test::FakeRawMidiDevice;
using Bytes = std::vector<std::uint8_t>;
using SteadyClock = std::chrono::steady_clock;

Bytes makeSysEx (std::size_t size, std::uint8_t seed)
{
    Bytes message (size);

    for (std::size_t i = 0; i < size; ++i)
        message[i] = (std::uint8_t) ((i * 7 + seed) & 0x7F);

    message.front() = 0xF0;
    message.back() = 0xF7;
    return message;
}

bool waitUntil (const std::function<bool()>& condition, std::chrono::milliseconds limit = 20s)
{
    const auto deadline = SteadyClock::now() + limit;

    while (! condition())
    {
        if (SteadyClock::now() > deadline)
            return false;

        std::this_thread::sleep_for (1ms);
    }

    return true;
}

// The driver's done and failure notices, taken on the test's own thread so
// that the test sees how far the device had got when each one came.
class DoneNotices
{
public:
    DoneNotices()
    {
        MSG message;

        while (PeekMessageW (&message, PM_REMOVE))
            ;
    }

    std::optional<MSG> next (std::chrono::milliseconds limit)
    {
        std::optional<MSG> notice;
        waitUntil ([&]
        {
            MSG message;

            while (! notice && PeekMessageW (&message, PM_REMOVE))
                if (message.message == MM_MOM_DONE || message.message == MM_MOM_FAILED)
                    notice = message;

            return notice.has_value();
        }, limit);
        return notice;
    }

    const ThreadId id = GetCurrentThreadId();
};

// A long message for the driver, with its header.
struct LongMessage
{
    explicit LongMessage (Bytes bytesToSend) : bytes (std::move (bytesToSend))
    {
        header.lpData = reinterpret_cast<char*> (bytes.data());
        header.dwBufferLength = (std::uint32_t) bytes.size();
    }

    Bytes bytes;
    MIDIHDR header;
};

// An output driver whose port is the fake device's raw MIDI substream.
class RawMidiDriverTest : public ::testing::Test
{
protected:
    void open (FakeRawMidiDevice::Settings settings)
    {
        device = std::make_unique<FakeRawMidiDevice> (settings);
        auto stream = device->open();
        ASSERT_NE (stream, nullptr);
        driver = std::make_unique<MidiOutDriver> (notices.id, handle, std::make_unique<RawMidiOutput> (std::move (stream)));
    }

    void queue (LongMessage& message)
    {
        ASSERT_EQ (driver->prepareHeader (&message.header), MMSYSERR_NOERROR);
        ASSERT_EQ (driver->longMessage (&message.header), MMSYSERR_NOERROR);
    }

    // The driver's sending thread has filled the device's buffer and waits.
    void waitUntilBufferFull (std::size_t bufferSize)
    {
        ASSERT_TRUE (waitUntil ([&] { return device->getTakenCount() >= bufferSize; }));
    }

    static constexpr UINT_PTR handle = 7;
    DoneNotices notices;
    std::unique_ptr<FakeRawMidiDevice> device;
    std::unique_ptr<MidiOutDriver> driver;
};

TEST_F (RawMidiDriverTest, SendsShortAndLongMessagesWholeInOrderAndEachIsDoneOnlyOnceTaken)
{
    // A small buffer keeps the writer waiting for room throughout.
    open ({ 200000.0, 256 });
    LongMessage unit (makeSysEx (32 * 1024, 1));
    LongMessage dump (makeSysEx (10000, 2));
    LongMessage reply (makeSysEx (48, 3));

    queue (unit);
    EXPECT_EQ (driver->shortMessage (0x403C90), MMSYSERR_NOERROR);
    queue (dump);
    EXPECT_EQ (driver->shortMessage (0x05C0), MMSYSERR_NOERROR);
    queue (reply);

    Bytes expected = unit.bytes;
    expected.insert (expected.end(), { 0x90, 0x3C, 0x40 });
    const auto unitEnd = expected.size() - 3;
    expected.insert (expected.end(), dump.bytes.begin(), dump.bytes.end());
    const auto dumpEnd = expected.size();
    expected.insert (expected.end(), { 0xC0, 0x05 });
    expected.insert (expected.end(), reply.bytes.begin(), reply.bytes.end());

    for (const auto& [message, end] : { std::make_pair (&unit, unitEnd), std::make_pair (&dump, dumpEnd), std::make_pair (&reply, expected.size()) })
    {
        const auto notice = notices.next (20s);
        ASSERT_TRUE (notice.has_value());
        EXPECT_EQ (notice->message, MM_MOM_DONE);
        EXPECT_EQ (notice->wParam, handle);
        EXPECT_EQ (notice->lParam, reinterpret_cast<std::intptr_t> (&message->header));
        EXPECT_GE (device->getTakenCount(), end) << "done before its last byte was taken";
        EXPECT_EQ (message->header.dwFlags & (MHDR_DONE | MHDR_INQUEUE), MHDR_DONE);
    }

    EXPECT_EQ (device->getTaken(), expected);
    EXPECT_GT (device->getWouldBlockCount(), 0);
    driver->close();
}

TEST_F (RawMidiDriverTest, ClosingCancelsALongWritePromptly)
{
    // A 32 KiB unit takes over ten seconds at the wire rate.
    constexpr std::size_t bufferSize = 4096;
    open ({ 3125.0, bufferSize });
    LongMessage unit (makeSysEx (32 * 1024, 1));
    queue (unit);
    waitUntilBufferFull (bufferSize);

    // Closing the port ends with the driver going, as midiOutClose does.
    const auto start = SteadyClock::now();
    driver.reset();
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds> (SteadyClock::now() - start);

    // Generous: a correctness bound, not a measurement.
    EXPECT_LT (elapsed.count(), 500);
    EXPECT_LT (device->getTakenCount(), unit.bytes.size());
    EXPECT_TRUE (device->wasDiscarded());
    EXPECT_FALSE (notices.next (50ms).has_value());
}

TEST_F (RawMidiDriverTest, ClosingRightAfterAShortMessageKeepsIt)
{
    open ({ 3125.0, 4096 });

    EXPECT_EQ (driver->shortMessage (0x403C90), MMSYSERR_NOERROR);
    driver.reset();

    EXPECT_EQ (device->getTaken(), (Bytes { 0x90, 0x3C, 0x40 }));
    EXPECT_FALSE (device->wasDiscarded());
}

TEST (RawMidiOutputWakeUps, TheWriterComesBackAFewTimesPerBufferNotOncePerByte)
{
    constexpr std::size_t bufferSize = 4096;
    FakeRawMidiDevice device ({ 400000.0, bufferSize });
    const auto unit = makeSysEx (64 * 1024, 1);

    {
        RawMidiOutput output (device.open());
        ASSERT_TRUE (output.sendSysEx (unit.data(), (int) unit.size()));
    }

    EXPECT_EQ (device.getTaken(), unit);

    // Each return to a full buffer is turned away once; a writer woken for
    // every byte of room would be turned away about once per byte.
    EXPECT_LE (device.getWouldBlockCount(), (int) (4 * unit.size() / bufferSize));
}

//==============================================================================
enum class Unplug
{
    whileWriting,
    whileWaitingForRoom
};

void PrintTo (Unplug unplug, std::ostream* stream)
{
    *stream << (unplug == Unplug::whileWriting ? "while writing" : "while waiting for room");
}

class RawMidiUnplugTest : public RawMidiDriverTest,
                          public ::testing::WithParamInterface<Unplug>
{
};

TEST_P (RawMidiUnplugTest, EndsTheSendWithAnErrorAndAFailureNoticeForEachMessage)
{
    constexpr std::size_t bufferSize = 4096;
    open ({ 3125.0, bufferSize });
    LongMessage unit (makeSysEx (32 * 1024, 1));
    LongMessage behind (makeSysEx (48, 3));
    queue (unit);
    queue (behind);
    waitUntilBufferFull (bufferSize);

    // The device goes while the writer hands it bytes as room appears, or
    // while it waits for room.
    if (GetParam() == Unplug::whileWriting)
        device->unplugAfter (bufferSize + 100);
    else
        device->unplug();

    // Queued behind the unit, so it is answered once the unit's send ended.
    auto after = std::async (std::launch::async, [this] { return driver->shortMessage (0x403C90); });
    const bool ended = after.wait_for (5s) == std::future_status::ready;

    // Closing releases the short message, so that a hung send fails the test
    // rather than hanging it.
    if (! ended)
        driver->close();

    ASSERT_TRUE (ended) << "the send did not end";
    EXPECT_EQ (after.get(), MMSYSERR_NODRIVER);

    LongMessage next (makeSysEx (48, 2));
    ASSERT_EQ (driver->prepareHeader (&next.header), MMSYSERR_NOERROR);
    EXPECT_EQ (driver->longMessage (&next.header), MMSYSERR_NODRIVER);

    // Whoever waits for the unit or for what was queued behind it learns at
    // once that it will not go out.
    for (auto* message : { &unit, &behind })
    {
        const auto notice = notices.next (5s);
        ASSERT_TRUE (notice.has_value());
        EXPECT_EQ (notice->message, MM_MOM_FAILED);
        EXPECT_EQ (notice->wParam, handle);
        EXPECT_EQ (notice->lParam, reinterpret_cast<std::intptr_t> (&message->header));
    }

    EXPECT_FALSE (notices.next (50ms).has_value());

    for (auto* message : { &unit, &behind })
    {
        EXPECT_EQ (message->header.dwFlags & (MHDR_DONE | MHDR_INQUEUE), 0u);
        EXPECT_EQ (driver->unprepareHeader (&message->header), MMSYSERR_NOERROR);
    }

    driver->close();
}

INSTANTIATE_TEST_SUITE_P (Device, RawMidiUnplugTest,
    ::testing::Values (Unplug::whileWriting, Unplug::whileWaitingForRoom),
    [] (const auto& info) { return info.param == Unplug::whileWriting ? std::string ("WhileWriting") : std::string ("WhileWaitingForRoom"); });

// An output whose first message waits for the test and then fails, as a
// sequencer port may refuse a piece once and take the next.
class FailingOnceOutput : public MidiOutputConnection
{
public:
    bool sendShortMessage (const std::uint8_t*, int) override { return true; }

    bool sendSysEx (const std::uint8_t* bytes, int size) override
    {
        std::unique_lock<std::mutex> guard (lock);
        attempts.emplace_back (bytes, bytes + size);

        if (attempts.size() > 1)
            return true;

        released.wait (guard, [this] { return release; });
        return false;
    }

    void cancel() override {}

    void failTheFirst()
    {
        std::lock_guard<std::mutex> guard (lock);
        release = true;
        released.notify_all();
    }

    std::vector<Bytes> getAttempts()
    {
        std::lock_guard<std::mutex> guard (lock);
        return attempts;
    }

private:
    std::mutex lock;
    std::condition_variable released;
    bool release = false;
    std::vector<Bytes> attempts;
};

TEST (MidiOutDriverFailure, SendsNothingThatWasQueuedBehindAMessageThatFailed)
{
    DoneNotices notices;
    auto connection = std::make_unique<FailingOnceOutput>();
    auto& output = *connection;
    MidiOutDriver driver (notices.id, 9, std::move (connection));
    LongMessage first (makeSysEx (48, 1));
    LongMessage second (makeSysEx (48, 2));

    ASSERT_EQ (driver.prepareHeader (&first.header), MMSYSERR_NOERROR);
    ASSERT_EQ (driver.prepareHeader (&second.header), MMSYSERR_NOERROR);
    ASSERT_EQ (driver.longMessage (&first.header), MMSYSERR_NOERROR);
    ASSERT_EQ (driver.longMessage (&second.header), MMSYSERR_NOERROR);
    output.failTheFirst();

    EXPECT_EQ (driver.shortMessage (0x403C90), MMSYSERR_NODRIVER);
    EXPECT_EQ (output.getAttempts(), std::vector<Bytes> { first.bytes });

    for (auto* message : { &first, &second })
    {
        const auto notice = notices.next (5s);
        ASSERT_TRUE (notice.has_value());
        EXPECT_EQ (notice->message, MM_MOM_FAILED);
        EXPECT_EQ (notice->lParam, reinterpret_cast<std::intptr_t> (&message->header));
    }

    EXPECT_FALSE (notices.next (50ms).has_value());
    EXPECT_EQ (second.header.dwFlags & (MHDR_DONE | MHDR_INQUEUE), 0u);
    driver.close();
}
}
