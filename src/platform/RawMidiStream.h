#pragma once

#include "platform/CancelEvent.h"

#include <cstddef>
#include <cstdint>

namespace platform
{
// The output substream of a raw MIDI device, opened without blocking. A
// write hands the driver what fits into its buffer; the driver sends it at
// the device's own speed.
class RawMidiStream
{
public:
    virtual ~RawMidiStream() = default;

    // The number of bytes the driver took (at least 1), or a negative errno:
    // -EAGAIN when its buffer has no room now, -ENODEV once the device is
    // gone.
    virtual long write (const std::uint8_t* bytes, std::size_t size) = 0;

    // Waits until a write can take a byte or the cancel event is raised, at
    // most waitLimitMilliseconds; 0, or a negative errno when the device is
    // gone. Waking early is allowed: the caller writes again.
    virtual int waitUntilWritable (const CancelEvent& cancel) = 0;

    // Throws away what the driver holds and has not sent yet.
    virtual void discardPending() = 0;

    // The size of the driver's output buffer in bytes.
    virtual std::size_t getBufferSize() = 0;

    // Makes a write, and a wait, ready only once at least that many bytes of
    // the buffer are free (1 until set); false when the driver refuses.
    virtual bool setAvailMin (std::size_t bytes) = 0;

    static constexpr int waitLimitMilliseconds = 100;
};
}
