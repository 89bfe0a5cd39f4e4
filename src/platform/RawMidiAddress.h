#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace platform
{
// What the sequencer tells about one of its ports.
struct SequencerPortFacts
{
    int client = -1;
    int port = -1;
    bool kernelClient = false;
    // The sound card the client belongs to; -1 for none.
    int card = -1;
    // The port's SND_SEQ_PORT_TYPE_ bits.
    unsigned int type = 0;
};

// A substream of a card's raw MIDI device, as "hw:card,device,subdevice"
// names it.
struct RawMidiAddress
{
    int card = 0;
    int device = 0;
    int subdevice = 0;

    juce::String getDeviceName() const;

    // The substream behind a port of the kernel's bridge from the sequencer
    // to a card's raw MIDI devices; none for every other port. The bridge
    // makes the card's first static client (16 + 4 * card; cards from 28 on
    // get dynamic numbers, which cannot be told from other clients of the
    // card) and numbers the port of device d, subdevice s as d * 32 + s.
    static std::optional<RawMidiAddress> fromSequencerPort (const SequencerPortFacts& port);

    bool operator== (const RawMidiAddress& other) const
    {
        return card == other.card && device == other.device && subdevice == other.subdevice;
    }
};
}
