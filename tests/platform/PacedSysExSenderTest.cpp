/*
 * Tests PacedSysExSender, which splits a message into pieces and hands each to a callback. Between
 * pieces it waits on a PacingClock, so the bytes still leaving a modelled output buffer at the
 * wire rate never exceed its size. A fake clock moves only while the sender waits, which makes
 * every time exact. The parameterised test replays the hand-off times to rebuild how full the
 * buffer is. Other tests cover a refused piece, cancelling, and pacing across messages.
 */
#include "platform/PacedSysExSender.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace
{
using platform::PacedSysExSender;

// Time moves only when the sender waits.
class FakeClock : public platform::PacingClock
{
public:
    double getMilliseconds() override { return now; }

    // The event is ignored. onWait runs before time moves, so it can act at the moment the sender
    // begins to wait.
    void wait (double milliseconds, juce::WaitableEvent&) override
    {
        if (onWait)
            onWait();

        now += milliseconds;
    }

    double now = 0.0;
    std::function<void()> onWait;
};

struct Piece
{
    double time;
    std::vector<std::uint8_t> bytes;
};

struct PacingCase
{
    const char* name;
    int messageSize;
    PacedSysExSender::Settings settings;
    std::vector<int> pieceSizes;
};

class PacedSysExSenderTest : public ::testing::TestWithParam<PacingCase>
{
};

TEST_P (PacedSysExSenderTest, SendsInPiecesThatNeverOverrunTheBuffer)
{
    const auto& settings = GetParam().settings;
    FakeClock clock;
    std::vector<Piece> pieces;
    PacedSysExSender sender ([&] (const std::uint8_t* bytes, int size)
    {
        pieces.push_back ({ clock.now, { bytes, bytes + size } });
        return true;
    }, clock, settings);

    // Bytes numbered 0, 1, 2 and so on (wrapping at 256), so that any reordering or loss shows in
    // joined.
    std::vector<std::uint8_t> message ((size_t) GetParam().messageSize);
    std::iota (message.begin(), message.end(), std::uint8_t (0));

    ASSERT_TRUE (sender.send (message.data(), (int) message.size()));

    std::vector<std::uint8_t> joined;
    std::vector<int> sizes;
    double inFlight = 0.0;
    double last = 0.0;

    for (const auto& piece : pieces)
    {
        // Bytes drain at bytesPerSecond / 1000 per ms, but never below empty, and then the new
        // piece is added. For FasterWire, a 512-byte piece at 31250 bytes per second drains in
        // 16.384 ms.
        inFlight = std::max (0.0, inFlight - (piece.time - last) * settings.bytesPerSecond / 1000.0) + (double) piece.bytes.size();
        last = piece.time;
        // The tolerance absorbs rounding in the floating-point drain.
        EXPECT_LE (inFlight, settings.outputBufferSize + 1.0e-3) << "at " << piece.time << " ms";
        joined.insert (joined.end(), piece.bytes.begin(), piece.bytes.end());
        sizes.push_back ((int) piece.bytes.size());
    }

    EXPECT_EQ (joined, message);
    EXPECT_EQ (sizes, GetParam().pieceSizes);

    // Done once the last byte has had time to leave at the wire rate, and
    // no later: the wire never stands idle in between.
    EXPECT_NEAR (clock.now, message.size() * 1000.0 / settings.bytesPerSecond, 1.0e-3);
}

INSTANTIATE_TEST_SUITE_P (Pacing, PacedSysExSenderTest,
    ::testing::Values (
        PacingCase { "SmallerThanOnePiece", 48, {}, { 48 } },
        PacingCase { "ExactlyOnePiece", 1024, {}, { 1024 } },
        PacingCase { "UnitDump", 10000, {}, { 1024, 1024, 1024, 1024, 1024, 1024, 1024, 1024, 1024, 784 } },
        PacingCase { "FasterWire", 5000, { 512, 2048, 31250.0 }, { 512, 512, 512, 512, 512, 512, 512, 512, 512, 392 } },
        PacingCase { "PieceAsLargeAsTheBuffer", 9000, { 4096, 4096, 3125.0 }, { 4096, 4096, 808 } }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (PacedSysExSender, StopsAtARefusedPiece)
{
    FakeClock clock;
    int handed = 0;
    // The first piece is accepted and the second refused, so send fails and hands out no third
    // piece.
    PacedSysExSender sender ([&] (const std::uint8_t*, int) { return ++handed < 2; }, clock, {});
    const std::vector<std::uint8_t> message (5000);

    EXPECT_FALSE (sender.send (message.data(), (int) message.size()));
    EXPECT_EQ (handed, 2);
}

TEST (PacedSysExSender, GivesUpWhenCancelled)
{
    FakeClock clock;
    int handed = 0;
    PacedSysExSender sender ([&] (const std::uint8_t*, int) { ++handed; return true; }, clock, {});
    // Cancelling at the first wait means only the pieces handed before any wait go out; here that
    // is four.
    clock.onWait = [&sender] { sender.cancel(); };
    const std::vector<std::uint8_t> message (10000);

    EXPECT_FALSE (sender.send (message.data(), (int) message.size()));
    EXPECT_EQ (handed, 4);
    // Cancellation persists: a later send fails without handing anything.
    EXPECT_FALSE (sender.send (message.data(), 10));
    EXPECT_EQ (handed, 4);
}

TEST (PacedSysExSender, PacesOneMessageAfterAnother)
{
    FakeClock clock;
    std::vector<double> times;
    PacedSysExSender sender ([&] (const std::uint8_t*, int) { times.push_back (clock.now); return true; }, clock, {});
    // At the default rate, 3125 bytes take exactly 1000 ms.
    const std::vector<std::uint8_t> message (3125);

    ASSERT_TRUE (sender.send (message.data(), (int) message.size()));
    ASSERT_TRUE (sender.send (message.data(), (int) message.size()));

    EXPECT_NEAR (clock.now, 2000.0, 1.0e-3);
    // 3125 bytes make four pieces, so times[4] is the second message's first piece. It goes out at
    // 1000 ms, once the first message has fully left.
    EXPECT_NEAR (times[4], 1000.0, 1.0e-3);
}
}
