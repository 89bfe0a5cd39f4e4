/*
 * Checks that the transport, opened on a simulated device's ports, hands device replies through. A
 * reply the device splits arrives as two input buffers yet yields one whole message, and a delayed
 * reply comes no sooner than its delay. The last test sends a request whose reply is held back a
 * minute, then destroys the ports; it has no expectations and only needs that teardown to return.
 * A recorder listener keeps both the raw buffers and the reassembled messages under one lock, and
 * tests block on its condition variable until the first message arrives.
 */
#include "midi/CWQVMidi.h"
#include "support/SimulatedDevicePorts.h"

#include <gtest/gtest.h>

#include <condition_variable>

namespace pelto_test
{
namespace
{
using Bytes = std::vector<std::uint8_t>;

const Bytes clearRequest { 0xF0, 0x42, 0x30, 0x00, 0x01, 0x57, 0x1B, 0x04, 0x00, 0xF7 };

// Records what the transport hands on: the pieces of each input buffer and
// the whole messages.
class Recorder : public CWQVMidiListener
{
public:
    // Called for each input buffer, so a split reply leaves one entry per piece.
    void ReceiveSysExData (CWQVMidi*, int count, const unsigned char* bytes) override
    {
        const std::lock_guard<std::mutex> guard (lock);
        pieces.emplace_back (bytes, bytes + count);
    }

    // Waiters are woken only here, so waitForMessage returns once a whole message is reassembled,
    // not on a partial piece.
    void ReceiveSysExMessage (CWQVMidi*, const CWQVMidiMessage& message) override
    {
        const std::lock_guard<std::mutex> guard (lock);
        messages.emplace_back (message.GetData (0), message.GetData (0) + message.GetLength());
        arrived.notify_all();
    }

    // Bounded only so that a broken test ends.
    bool waitForMessage()
    {
        std::unique_lock<std::mutex> guard (lock);
        // The predicate also covers a message that arrived before the wait began; false means ten
        // seconds passed with none.
        return arrived.wait_for (guard, std::chrono::seconds (10), [&] { return ! messages.empty(); });
    }

    std::mutex lock;
    std::condition_variable arrived;
    std::vector<Bytes> pieces;
    std::vector<Bytes> messages;
};

// The transport opened on the device's ports.
class DevicePortsTest : public ::testing::Test
{
protected:
    DevicePortsTest()
    {
        transport.Create ("MidiDevice");
        transport.AddListener (&recorder);
        EXPECT_TRUE (transport.MidiInOpen (ports.inputIndex()));
        EXPECT_TRUE (transport.MidiOutOpen (ports.outputIndex()));
    }

    ~DevicePortsTest() override
    {
        // The destructor body runs before any member is destroyed, so the recorder is still alive
        // while listeners are removed and the ports outlive the closing transport.
        transport.RemoveAllListeners();
        transport.MidiInClose();
        transport.MidiOutClose();
        transport.Destroy();
    }

    void send (const Bytes& message)
    {
        transport.Send (CWQVMidiMessage (message.data(), static_cast<unsigned int> (message.size())));
    }

    SimulatedDevice device;
    SimulatedDevicePorts ports { device, "Device in", "Device out" };
    CWQVMidi transport;
    Recorder recorder;
};
}

TEST_F (DevicePortsTest, ASplitReplyArrivesInTwoInputBuffersAndIsReassembled)
{
    device.failNext (Request::clear, Fault::splitAcrossBuffers);
    send (clearRequest);
    ASSERT_TRUE (recorder.waitForMessage());

    // Held while comparing, since both vectors are written under this lock.
    const std::lock_guard<std::mutex> guard (recorder.lock);
    EXPECT_EQ (recorder.pieces, (std::vector<Bytes> { { 0xF0, 0x42, 0x30, 0x00 }, { 0x01, 0x57, 0x23, 0xF7 } }));
    EXPECT_EQ (recorder.messages, (std::vector<Bytes> { { 0xF0, 0x42, 0x30, 0x00, 0x01, 0x57, 0x23, 0xF7 } }));
}

TEST_F (DevicePortsTest, ADelayedReplyComesNoEarlierThanItsDelay)
{
    device.delayNext (Request::identity, 40);
    const auto start = juce::Time::getMillisecondCounter();
    send (identityRequest);
    ASSERT_TRUE (recorder.waitForMessage());

    EXPECT_GE (juce::Time::getMillisecondCounter() - start, 40u);
    EXPECT_EQ (device.received(), std::vector<Bytes> { identityRequest });
}

TEST (SimulatedDevicePorts, GoingAwayDropsRepliesStillDelayed)
{
    SimulatedDevice device;
    auto ports = std::make_unique<SimulatedDevicePorts> (device);
    device.delayNext (Request::identity, 60000);

    CWQVMidi transport;
    transport.Create ("MidiDevice");
    ASSERT_TRUE (transport.MidiOutOpen (ports->outputIndex()));
    transport.Send (CWQVMidiMessage (identityRequest.data(), static_cast<unsigned int> (identityRequest.size())));
    transport.MidiOutClose();

    ports.reset();
    transport.Destroy();
}
}
