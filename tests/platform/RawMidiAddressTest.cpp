/*
 * Tests RawMidiAddress::fromSequencerPort, which maps a sequencer port's facts to the card, device
 * and subdevice of the raw MIDI stream behind it. It gives nothing for ports that are not plain
 * hardware bridges. Each case lists the facts and the address expected, or nullopt.
 */
#include "platform/RawMidiAddress.h"

#include <alsa/asoundlib.h>
#include <gtest/gtest.h>

#include <optional>

namespace
{
using platform::RawMidiAddress;
using platform::SequencerPortFacts;

// Type bits of a hardware bridge port; the cases add or remove bits to show which ones decide the
// mapping.
constexpr unsigned int bridgePortType = SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_HARDWARE | SND_SEQ_PORT_TYPE_PORT;

struct MappingCase
{
    const char* name;
    SequencerPortFacts port;
    std::optional<RawMidiAddress> expected;
};

void PrintTo (const MappingCase& mappingCase, std::ostream* stream)
{
    *stream << mappingCase.name;
}

class RawMidiAddressMapping : public ::testing::TestWithParam<MappingCase>
{
};

TEST_P (RawMidiAddressMapping, FindsTheSubstreamBehindABridgePortOnly)
{
    const auto found = RawMidiAddress::fromSequencerPort (GetParam().port);

    ASSERT_EQ (found.has_value(), GetParam().expected.has_value());

    if (found)
    {
        // Only the device name is compared, so addresses that print the same name count as equal.
        EXPECT_EQ (found->getDeviceName(), GetParam().expected->getDeviceName());
    }
}

INSTANTIATE_TEST_SUITE_P (SequencerPorts, RawMidiAddressMapping,
    ::testing::Values (
        MappingCase { "FirstCardFirstPort", { 16, 0, true, 0, bridgePortType }, RawMidiAddress { 0, 0, 0 } },
        MappingCase { "SecondSubdevice", { 20, 1, true, 1, bridgePortType }, RawMidiAddress { 1, 0, 1 } },
        MappingCase { "SecondDevice", { 20, 33, true, 1, bridgePortType }, RawMidiAddress { 1, 1, 1 } },
        MappingCase { "LastPortOfACard", { 24, 255, true, 2, bridgePortType }, RawMidiAddress { 2, 7, 31 } },
        MappingCase { "UsbPortWithItsOwnType", { 28, 0, true, 3, SND_SEQ_PORT_TYPE_MIDI_GENERIC }, RawMidiAddress { 3, 0, 0 } },
        MappingCase { "LastCardWithAStaticClient", { 124, 0, true, 27, bridgePortType }, RawMidiAddress { 27, 0, 0 } },
        MappingCase { "SoftwareSynthClient", { 128, 0, false, -1, bridgePortType }, std::nullopt },
        MappingCase { "MidiThrough", { 14, 0, true, -1, bridgePortType }, std::nullopt },
        MappingCase { "CardsSynthClient", { 17, 0, true, 0, bridgePortType | SND_SEQ_PORT_TYPE_SYNTHESIZER }, std::nullopt },
        MappingCase { "VirtualRawMidiDevice", { 16, 0, true, 0, SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_SOFTWARE | SND_SEQ_PORT_TYPE_PORT }, std::nullopt },
        MappingCase { "CardWithADynamicClient", { 128, 0, true, 28, bridgePortType }, std::nullopt },
        MappingCase { "PortUnknownToTheSequencer", { 16, -1, false, -1, 0 }, std::nullopt }),
    [] (const auto& info) { return std::string (info.param.name); });
}
