/*
 * Sends MIDI to one ALSA sequencer port through a private client whose single output port is
 * connected to it. Short messages are encoded into sequencer events by an ALSA MIDI event encoder
 * and output directly. System exclusive data goes through sender, which calls sendPiece to output
 * the bytes and which cancel interrupts. A mutex keeps the two send paths from interleaving on the
 * shared handle and encoder.
 */
#include "platform/AlsaSequencerOutput.h"

#include <alsa/asoundlib.h>

namespace platform
{
// Owns the client handle and encoder; its destructor frees whichever was created, so each early
// return from open releases them.
struct AlsaSequencerOutput::Sequencer
{
    snd_seq_t* handle = nullptr;
    snd_midi_event_t* encoder = nullptr;
    int port = -1;

    ~Sequencer()
    {
        if (encoder != nullptr)
            snd_midi_event_free (encoder);

        if (handle != nullptr)
            snd_seq_close (handle);
    }

    // Events go to the port's subscribers, that is, the one connection made in open, and are
    // delivered at once without a queue.
    snd_seq_event_t makeEvent() const
    {
        snd_seq_event_t event;
        snd_seq_ev_clear (&event);
        snd_seq_ev_set_source (&event, port);
        snd_seq_ev_set_subs (&event);
        snd_seq_ev_set_direct (&event);
        return event;
    }
};

std::unique_ptr<AlsaSequencerOutput> AlsaSequencerOutput::open (const juce::String& identifier)
{
    // The identifier holds client and port around a hyphen, so "20-0" gives client 20, port 0;
    // without a hyphen the port reads as 0.
    const int destinationClient = identifier.upToFirstOccurrenceOf ("-", false, false).getIntValue();
    const int destinationPort = identifier.fromFirstOccurrenceOf ("-", false, false).getIntValue();
    auto sequencer = std::make_unique<Sequencer>();

    if (snd_seq_open (&sequencer->handle, "default", SND_SEQ_OPEN_OUTPUT, 0) < 0)
    {
        // Reset so that the Sequencer destructor does not close a handle that failed to open.
        sequencer->handle = nullptr;
        return nullptr;
    }

    snd_seq_set_client_name (sequencer->handle, "Pelto Librarian");

    // Without SUBS_READ the port can still be connected from here, but it
    // stays out of the port lists: listed, it would appear as one more input
    // while open and shift the positions that serve as device ids.
    sequencer->port = snd_seq_create_simple_port (sequencer->handle, "out",
                                                  SND_SEQ_PORT_CAP_READ,
                                                  SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);

    // Each failure returns null, and the Sequencer destructor releases whatever was made.
    if (sequencer->port < 0
        || snd_seq_connect_to (sequencer->handle, sequencer->port, destinationClient, destinationPort) < 0
        || snd_midi_event_new (16, &sequencer->encoder) < 0)
        return nullptr;

    return std::unique_ptr<AlsaSequencerOutput> (new AlsaSequencerOutput (std::move (sequencer)));
}

AlsaSequencerOutput::AlsaSequencerOutput (std::unique_ptr<Sequencer> sequencerToUse)
    : sequencer (std::move (sequencerToUse)),
      sender ([this] (const std::uint8_t* bytes, int size) { return sendPiece (bytes, size); }, clock, {})
{
}

AlsaSequencerOutput::~AlsaSequencerOutput() = default;

bool AlsaSequencerOutput::sendShortMessage (const std::uint8_t* bytes, int size)
{
    std::lock_guard<std::mutex> guard (sendLock);
    snd_midi_event_reset_encode (sequencer->encoder);
    auto event = sequencer->makeEvent();

    // The encoder must take all size bytes in one call and yield a complete event; anything less
    // is reported as failure.
    if (snd_midi_event_encode (sequencer->encoder, bytes, size, &event) != size || event.type == SND_SEQ_EVENT_NONE)
        return false;

    snd_seq_ev_set_source (&event, sequencer->port);
    snd_seq_ev_set_subs (&event);
    snd_seq_ev_set_direct (&event);
    return snd_seq_event_output_direct (sequencer->handle, &event) >= 0;
}

bool AlsaSequencerOutput::sendSysEx (const std::uint8_t* bytes, int size)
{
    std::lock_guard<std::mutex> guard (sendLock);
    return sender.send (bytes, size);
}

void AlsaSequencerOutput::cancel()
{
    // cancel takes no lock, so it can reach a sendSysEx that is holding sendLock.
    sender.cancel();
}

bool AlsaSequencerOutput::sendPiece (const std::uint8_t* bytes, int size)
{
    auto event = sequencer->makeEvent();
    // The const_cast only satisfies the non-const pointer parameter of the ALSA setter.
    snd_seq_ev_set_sysex (&event, (unsigned int) size, const_cast<std::uint8_t*> (bytes));
    return snd_seq_event_output_direct (sequencer->handle, &event) >= 0;
}
}
