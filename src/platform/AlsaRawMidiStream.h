#pragma once

#include "platform/RawMidiAddress.h"
#include "platform/RawMidiStream.h"

#include <memory>

typedef struct _snd_rawmidi snd_rawmidi_t;

namespace platform
{
// The output substream of a card's raw MIDI device, through alsa-lib.
class AlsaRawMidiStream : public RawMidiStream
{
public:
    // Null when the substream cannot be opened now (busy, no permission, no
    // such device); the open itself never waits.
    static std::unique_ptr<AlsaRawMidiStream> open (const RawMidiAddress& address);

    ~AlsaRawMidiStream() override;

    long write (const std::uint8_t* bytes, std::size_t size) override;
    int waitUntilWritable (const CancelEvent& cancel) override;
    void discardPending() override;
    std::size_t getBufferSize() override;
    bool setAvailMin (std::size_t bytes) override;

private:
    explicit AlsaRawMidiStream (snd_rawmidi_t* handle);

    snd_rawmidi_t* handle;
};
}
