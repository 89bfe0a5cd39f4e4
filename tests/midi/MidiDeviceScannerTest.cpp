/*
 * Tests the scanner that sends a search request on every MIDI output and records which input heard
 * a matching reply and which output carried the request. ScannerTest builds the scanner on the
 * fixture clock's reply wait, so each scan's pauses and reply waits are recorded. scan() starts a
 * search and pumps the message loop until the listener counts one more end. Tests script reply
 * faults on the simulated device, refuse port opens or add extra ports. They then check the found
 * indexes, the bytes sent, the recorded waits, and that every port ends closed.
 */
#include "midi/MidiDeviceScanner.h"

#include "platform/MidiInput.h"
#include "platform/MidiOutput.h"
#include "platform/RawMidiOutput.h"
#include "midi/DeviceAmongOtherPortsTest.h"
#include "support/FakeRawMidiDevice.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace pelto_test
{
namespace
{
using Bytes = std::vector<std::uint8_t>;

// Counts deviceScanFinished calls; scan() waits on this count.
class CountingScannerListener : public midi::MidiDeviceScannerListener
{
public:
    void deviceScanFinished() override { ++finished; }
    int finished = 0;
};

// An output port whose raw MIDI device goes away as soon as it is opened:
// every send on it fails.
class GoneOutputPort
{
public:
    explicit GoneOutputPort (const juce::String& name) : port (name)
    {
        // Opens the fake raw device and unplugs it at once, so the returned output wraps a stream
        // whose device is gone. A null stream gives no connection.
        port.setConnectionOpener ([this]() -> std::unique_ptr<platform::MidiOutputConnection>
        {
            auto stream = device.open();
            device.unplug();
            return stream == nullptr ? nullptr : std::make_unique<platform::RawMidiOutput> (std::move (stream));
        });
    }

private:
    // Declared before port, so it is built before the opener can use it and destroyed after the
    // port.
    FakeRawMidiDevice device { { 3125.0, 4096 } };
    platform::VirtualMidiOutputPort port;
};

class ScannerTest : public DeviceAmongOtherPortsTest
{
protected:
    ScannerTest()
    {
        scanner.addListener (&listener);
    }

    ~ScannerTest() override
    {
        scanner.removeListener (&listener);
    }

    // The defaults search for family 343 with member -1, which
    // ComparesTheMemberIdOnlyWhenOneIsAsked shows matches any member.
    void scan (int familyId = 343, int memberId = -1)
    {
        const auto before = listener.finished;
        scanner.start (familyId, memberId);
        // Waits for a count above the one before the start, so several scans in one test each wait
        // for their own end.
        ASSERT_TRUE (pumpMessagesUntil ([&] { return listener.finished > before; }));
    }

    CountingScannerListener listener;
    // Built after listener, whose address the constructor then registers.
    midi::MidiDeviceScanner scanner { clock.replyWait() };
};
}

TEST_F (ScannerTest, FindsTheInputThatHeardAndTheOutputThatReachedTheDevice)
{
    // Checks the fixture layout: the device's input is the last one listed, so finding it shows
    // the scan goes past every other input.
    ASSERT_EQ (devicePorts.inputIndex(), platform::MidiInput::getDevices().size() - 1);
    scan();

    EXPECT_TRUE (scanner.isDeviceFound());
    EXPECT_EQ (scanner.getFoundInputIndex(), devicePorts.inputIndex());
    EXPECT_EQ (scanner.getFoundOutputIndex(), devicePorts.outputIndex());
    // The two indexes differ, so the scanner keeps input and output positions apart rather than
    // pairing them by index.
    EXPECT_NE (scanner.getFoundInputIndex(), scanner.getFoundOutputIndex());
    EXPECT_EQ (listener.finished, 1);
}

TEST_F (ScannerTest, SendsOneSearchRequestPerOutputCarryingItsIndex)
{
    Bytes onOutB;
    outB.setMessageHandler ([&] (const Bytes& message) { onOutB = message; });
    scan();

    // The request carries the output's index as a single byte.
    const auto deviceOutput = static_cast<std::uint8_t> (devicePorts.outputIndex());
    EXPECT_EQ (device.received(), (std::vector<Bytes> { { 0xF0, 0x42, 0x50, 0x00, deviceOutput, 0xF7 } }));

    const auto outBIndex = static_cast<std::uint8_t> (platform::MidiOutput::getDevices().indexOf ("Out B"));
    // Out B, which has no device, still got a request carrying its own index.
    EXPECT_EQ (onOutB, (Bytes { 0xF0, 0x42, 0x50, 0x00, outBIndex, 0xF7 }));
}

TEST_F (ScannerTest, PausesWaitsForTheReplyAndClosesEveryPortAfterwards)
{
    scan();

    // A whole scan records one pause sequence and a single reply wait, not one per output.
    EXPECT_EQ (clock.pauses(), (std::vector<std::uint32_t> { 100, 100, 300 }));
    EXPECT_EQ (clock.replyWaits(), std::vector<int> { 2500 });
    EXPECT_FALSE (devicePorts.input().isOpen());
    EXPECT_FALSE (devicePorts.output().isOpen());
    EXPECT_FALSE (inA.isOpen());
    EXPECT_FALSE (outB.isOpen());
}

struct IgnoredReply
{
    const char* name;
    Fault fault;
};

// Lets gtest print the case name in failure messages instead of the struct's bytes.
void PrintTo (const IgnoredReply& r, std::ostream* os) { *os << r.name; }

class ScannerIgnoresReply : public ScannerTest, public ::testing::WithParamInterface<IgnoredReply>
{
};

TEST_P (ScannerIgnoresReply, AndFindsNothing)
{
    // Only the single search the device receives is faulted.
    device.failNext (Request::search, GetParam().fault);
    scan();

    EXPECT_FALSE (scanner.isDeviceFound());
    EXPECT_EQ (scanner.getFoundInputIndex(), -1);
    EXPECT_EQ (scanner.getFoundOutputIndex(), -1);
    EXPECT_EQ (listener.finished, 1);
}

// Each fault gives a reply that must not count as a match: wrong length, family bytes in the other
// order, another family or maker, or no reply at all.
INSTANTIATE_TEST_SUITE_P (
    Replies, ScannerIgnoresReply,
    ::testing::Values (IgnoredReply { "FourteenBytes", Fault::brokenReply },
                       IgnoredReply { "SixteenBytes", Fault::longReply },
                       IgnoredReply { "FamilyBytesInMakerMessageOrder", Fault::familyBytesSwapped },
                       IgnoredReply { "OtherFamily", Fault::otherFamily },
                       IgnoredReply { "OtherMaker", Fault::otherMaker },
                       IgnoredReply { "Silence", Fault::silence }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST_F (ScannerTest, ComparesTheMemberIdOnlyWhenOneIsAsked)
{
    // The device reports member 0x0102.
    device.setMemberId (0x0102);

    const struct
    {
        int memberId;
        bool found;
    } cases[] = { { -1, true }, { 0x0102, true }, { 0x0103, false } };

    for (const auto& c : cases)
    {
        // The same scanner scans three times; the third result is false, so each scan replaces the
        // previous one.
        scan (343, c.memberId);
        EXPECT_EQ (scanner.isDeviceFound(), c.found) << c.memberId;
    }
}

TEST_F (ScannerTest, OnlyTheFirstMatchingReplyCounts)
{
    SimulatedDevice second;
    // A second device on its own ports also answers the search.
    SimulatedDevicePorts secondPorts { second, "Second in", "Second out" };
    scan();

    ASSERT_EQ (second.received().size(), 1u); // it answered too
    // The found pair stays the fixture device's, so the second answer is ignored.
    EXPECT_EQ (scanner.getFoundInputIndex(), devicePorts.inputIndex());
    EXPECT_EQ (scanner.getFoundOutputIndex(), devicePorts.outputIndex());
}

TEST_F (ScannerTest, SkipsPortsThatDoNotOpen)
{
    // One output and one input refuse to open; the scan skips them and still finds the device.
    outA.refuseOpens (true);
    inB.refuseOpens (true);
    scan();

    EXPECT_EQ (scanner.getFoundOutputIndex(), devicePorts.outputIndex());
}

TEST_F (ScannerTest, ASecondStartDuringAScanJoinsIt)
{
    scanner.start (343, -1);
    // The second start comes before any message is pumped, while the first scan is still under
    // way.
    scanner.start (343, -1);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return listener.finished > 0; }));
    // Delivers queued notifications, so a second end would be counted.
    dispatchPendingMessages();

    EXPECT_EQ (listener.finished, 1);
    EXPECT_EQ (device.received().size(), 1u);
    EXPECT_EQ (clock.pauses(), (std::vector<std::uint32_t> { 100, 100, 300 }));
    EXPECT_EQ (scanner.getFoundOutputIndex(), devicePorts.outputIndex());
}

TEST_F (ScannerTest, ANewScanAfterTheEndScansAgain)
{
    scan();
    device.failNext (Request::search, Fault::silence);
    scan();

    EXPECT_EQ (device.received().size(), 2u);
    EXPECT_FALSE (scanner.isDeviceFound());
}

TEST (Scanner, WithoutAnyPortEndsAtOnceAndForgetsTheLastDevice)
{
    ScanClock clock;
    CountingScannerListener listener;
    midi::MidiDeviceScanner scanner { clock.replyWait() };
    scanner.addListener (&listener);

    {
        SimulatedDevice device;
        // The device and its ports exist only in this block.
        SimulatedDevicePorts ports { device };
        scanner.start (343, -1);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return listener.finished == 1; }));
        ASSERT_TRUE (scanner.isDeviceFound());
    }

    // The empty scan below relies on the machine having no real MIDI inputs.
    ASSERT_TRUE (platform::MidiInput::getDevices().isEmpty()) << "system MIDI ports present";
    scanner.start (343, -1);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return listener.finished == 2; }));

    EXPECT_FALSE (scanner.isDeviceFound());
    EXPECT_EQ (scanner.getFoundInputIndex(), -1);
    // The empty scan made no reply wait of its own.
    EXPECT_EQ (clock.replyWaits().size(), 1u);
}

TEST_F (ScannerTest, AnOutputThatFailsLeavesTheOthersToFindTheDevice)
{
    GoneOutputPort gone ("Gone");
    scan();

    EXPECT_TRUE (scanner.isDeviceFound());
    EXPECT_EQ (scanner.getFoundOutputIndex(), devicePorts.outputIndex());
    // The failing output neither stops the scan nor adds a second reply wait.
    EXPECT_EQ (clock.replyWaits(), std::vector<int> { 2500 });
}

TEST (Scanner, WhenNoSearchRequestCouldBeSentItWaitsForNoReply)
{
    ScanClock clock;
    CountingScannerListener listener;
    midi::MidiDeviceScanner scanner { clock.replyWait() };
    scanner.addListener (&listener);
    platform::VirtualMidiInputPort input ("In");
    GoneOutputPort gone ("Gone");

    scanner.start (343, -1);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return listener.finished == 1; }));

    EXPECT_FALSE (scanner.isDeviceFound());
    // No request went out, so the scanner skips the reply wait.
    EXPECT_TRUE (clock.replyWaits().empty());
}
}
