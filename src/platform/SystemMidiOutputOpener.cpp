/*
 * Chooses how to open an output port from three injected steps, so forAlsa supplies the ALSA ones
 * and tests can supply their own. The finder maps JUCE's identifier to a raw MIDI address. The
 * stream opener tries that substream, which is wrapped in a RawMidiOutput on success. Any failure
 * along that path falls back to the sequencer opener with the same identifier.
 */
#include "platform/SystemMidiOutputOpener.h"

#include "platform/AlsaRawMidiStream.h"
#include "platform/AlsaSequencerOutput.h"
#include "platform/RawMidiOutput.h"

#include <alsa/asoundlib.h>

namespace platform
{
namespace
{
std::optional<RawMidiAddress> findAlsaSubstream (const juce::String& identifier)
{
    SequencerPortFacts facts;
    // The identifier is split at its first dash: "24-0" gives client 24 and port 0, while "24"
    // alone gives client 24 and port 0 because the empty remainder reads as 0.
    facts.client = identifier.upToFirstOccurrenceOf ("-", false, false).getIntValue();
    facts.port = identifier.fromFirstOccurrenceOf ("-", false, false).getIntValue();

    snd_seq_t* sequencer = nullptr;

    // The sequencer is opened non-blocking for output only to query client and port info, and it
    // is closed again before returning.
    if (snd_seq_open (&sequencer, "default", SND_SEQ_OPEN_OUTPUT, SND_SEQ_NONBLOCK) < 0)
        return std::nullopt;

    snd_seq_client_info_t* client = nullptr;
    snd_seq_port_info_t* port = nullptr;
    snd_seq_client_info_malloc (&client);
    snd_seq_port_info_malloc (&port);

    // If an allocation or either query fails, the facts passed on hold only client and port. The
    // info objects are freed in every case.
    if (client != nullptr && port != nullptr
        && snd_seq_get_any_client_info (sequencer, facts.client, client) >= 0
        && snd_seq_get_any_port_info (sequencer, facts.client, facts.port, port) >= 0)
    {
        facts.kernelClient = snd_seq_client_info_get_type (client) == SND_SEQ_KERNEL_CLIENT;
        facts.card = snd_seq_client_info_get_card (client);
        facts.type = snd_seq_port_info_get_type (port);
    }

    snd_seq_port_info_free (port);
    snd_seq_client_info_free (client);
    snd_seq_close (sequencer);
    return RawMidiAddress::fromSequencerPort (facts);
}
}

SystemMidiOutputOpener::SystemMidiOutputOpener (FindSubstream find, OpenSubstream openStream, OpenSequencerOutput openSequencer)
    : findSubstream (std::move (find)),
      openSubstream (std::move (openStream)),
      openSequencerOutput (std::move (openSequencer))
{
}

SystemMidiOutputOpener SystemMidiOutputOpener::forAlsa()
{
    return { findAlsaSubstream,
             [] (const RawMidiAddress& address) -> std::unique_ptr<RawMidiStream> { return AlsaRawMidiStream::open (address); },
             [] (const juce::String& identifier) -> std::unique_ptr<MidiOutputConnection> { return AlsaSequencerOutput::open (identifier); } };
}

std::unique_ptr<MidiOutputConnection> SystemMidiOutputOpener::open (const juce::String& identifier) const
{
    // The raw route is used only when both an address is found and its stream opens; otherwise the
    // sequencer opener decides, and it may itself give null.
    if (const auto address = findSubstream (identifier))
        if (auto stream = openSubstream (*address))
            return std::make_unique<RawMidiOutput> (std::move (stream));

    return openSequencerOutput (identifier);
}
}
