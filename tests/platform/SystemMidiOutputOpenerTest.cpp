/*
 * Checks that SystemMidiOutputOpener, built from three callbacks, sends an output identifier
 * either to a raw MIDI device or to a sequencer connection. The first callback maps an identifier
 * to a RawMidiAddress or to nothing, the second opens the device at that address, and the third
 * makes the sequencer connection; the test records what each one saw. A free hardware port should
 * get the raw substream, while a busy port or a software port should go to the sequencer. The
 * SysEx bytes that were sent show which path carried them.
 */
#include "platform/SystemMidiOutputOpener.h"
#include "support/FakeRawMidiDevice.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace
{
using namespace platform;
using pelto_test::FakeRawMidiDevice;
using Bytes = std::vector<std::uint8_t>;

// The sequencer output that the opener falls back to.
class SequencerOutputStandIn : public MidiOutputConnection
{
public:
    // Holds a reference to the caller's vector, which must outlive this object; each message sent
    // is appended to it as a copy of its bytes.
    explicit SequencerOutputStandIn (std::vector<Bytes>& sentTo) : sent (sentTo) {}

    bool sendShortMessage (const std::uint8_t* bytes, int size) override { sent.emplace_back (bytes, bytes + size); return true; }
    bool sendSysEx (const std::uint8_t* bytes, int size) override { sent.emplace_back (bytes, bytes + size); return true; }
    void cancel() override {}

private:
    std::vector<Bytes>& sent;
};

struct OpenCase
{
    const char* name;
    bool hardwarePort;
    bool busy;
    bool takesRawMidi;
};

void PrintTo (const OpenCase& openCase, std::ostream* stream)
{
    *stream << openCase.name;
}

class SystemMidiOutputOpenerTest : public ::testing::TestWithParam<OpenCase>
{
};

TEST_P (SystemMidiOutputOpenerTest, TakesTheRawSubstreamOfAFreeHardwarePortAndTheSequencerOtherwise)
{
    FakeRawMidiDevice device ({ 1.0e6, 4096 });
    // In the busy case the opener still calls the open callback, so openedAddress is set, and then
    // goes to the sequencer, as the expectations below check.
    device.setBusy (GetParam().busy);
    std::vector<Bytes> sequencerSent;
    std::optional<RawMidiAddress> openedAddress;
    juce::String sequencerIdentifier;

    const SystemMidiOutputOpener opener (
        [&] (const juce::String& identifier) -> std::optional<RawMidiAddress>
        {
            // Only "20-1" resolves, and only in cases with a hardware port; any other identifier
            // gets no address and counts as a software port.
            if (GetParam().hardwarePort && identifier == "20-1")
                return RawMidiAddress { 1, 0, 1 };

            return std::nullopt;
        },
        [&] (const RawMidiAddress& address)
        {
            openedAddress = address;
            return device.open();
        },
        [&] (const juce::String& identifier) -> std::unique_ptr<MidiOutputConnection>
        {
            sequencerIdentifier = identifier;
            return std::make_unique<SequencerOutputStandIn> (sequencerSent);
        });

    auto output = opener.open ("20-1");
    ASSERT_NE (output, nullptr);
    const Bytes message { 0xF0, 0x42, 0x30, 0xF7 };
    EXPECT_TRUE (output->sendSysEx (message.data(), (int) message.size()));
    output.reset();

    // The address callback runs in both hardware cases, busy or free, and never for the software
    // port.
    EXPECT_EQ (openedAddress.has_value(), GetParam().hardwarePort);

    if (GetParam().takesRawMidi)
    {
        EXPECT_EQ (device.getTaken(), message);
        EXPECT_TRUE (sequencerSent.empty());
        EXPECT_TRUE (sequencerIdentifier.isEmpty());
    }
    else
    {
        EXPECT_TRUE (device.getTaken().empty());
        // The sequencer gets the whole SysEx as one message and is asked for the same identifier
        // that the opener was given.
        EXPECT_EQ (sequencerSent, std::vector<Bytes> { message });
        EXPECT_EQ (sequencerIdentifier, "20-1");
    }
}

// The name generator turns each case's name into the test's name, and PrintTo above prints it in
// failure messages.
INSTANTIATE_TEST_SUITE_P (Ports, SystemMidiOutputOpenerTest,
    ::testing::Values (
        OpenCase { "FreeHardwarePort", true, false, true },
        OpenCase { "BusyHardwarePort", true, true, false },
        OpenCase { "SoftwarePort", false, false, false }),
    [] (const auto& info) { return std::string (info.param.name); });
}
