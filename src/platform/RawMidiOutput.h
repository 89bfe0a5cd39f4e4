#pragma once

#include "platform/CancelEvent.h"
#include "platform/MidiOutputConnection.h"
#include "platform/RawMidiStream.h"

#include <memory>
#include <mutex>

namespace platform
{
// An output port written through the raw MIDI device behind it. Every
// message, short or SysEx, goes through the one write below, in the order
// given; a message counts as sent once the driver has taken its last byte,
// so it leaves at the device's own speed and nothing is dropped.
class RawMidiOutput : public MidiOutputConnection
{
public:
    explicit RawMidiOutput (std::unique_ptr<RawMidiStream> stream);
    ~RawMidiOutput() override;

    bool sendShortMessage (const std::uint8_t* bytes, int size) override;
    bool sendSysEx (const std::uint8_t* bytes, int size) override;
    void cancel() override;

private:
    // False when the device failed or went away, or the send was cancelled.
    bool write (const std::uint8_t* bytes, int size);

    std::unique_ptr<RawMidiStream> stream;
    CancelEvent cancelEvent;
    std::mutex writeLock;
    // A message was cut short by cancel: its head still sits in the driver.
    bool interrupted = false;
};
}
