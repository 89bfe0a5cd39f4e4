#include "platform/RawMidiAddress.h"

#include <alsa/asoundlib.h>

namespace platform
{
namespace
{
constexpr int firstCardClient = 16;
constexpr int clientsPerCard = 4;
constexpr int firstDynamicClient = 128;
constexpr int rawMidiDevicesPerCard = 8;
constexpr int portsPerDevice = 256 / rawMidiDevicesPerCard;
}

juce::String RawMidiAddress::getDeviceName() const
{
    return "hw:" + juce::String (card) + "," + juce::String (device) + "," + juce::String (subdevice);
}

std::optional<RawMidiAddress> RawMidiAddress::fromSequencerPort (const SequencerPortFacts& port)
{
    if (! port.kernelClient || port.card < 0 || port.port < 0)
        return std::nullopt;

    // Only the bridge takes the first client of a card; a virtual raw MIDI
    // device may take it too, but its port says it is software.
    const int bridgeClient = firstCardClient + clientsPerCard * port.card;

    if (bridgeClient >= firstDynamicClient || port.client != bridgeClient
        || (port.type & SND_SEQ_PORT_TYPE_SOFTWARE) != 0)
        return std::nullopt;

    const int device = port.port / portsPerDevice;

    if (device >= rawMidiDevicesPerCard)
        return std::nullopt;

    return RawMidiAddress { port.card, device, port.port % portsPerDevice };
}
}
