#pragma once

#include <cstdint>

namespace platform
{
// An open output port. Destroying it closes the port.
class MidiOutputConnection
{
public:
    virtual ~MidiOutputConnection() = default;

    virtual bool sendShortMessage (const std::uint8_t* bytes, int size) = 0;

    // Returns once the whole message has gone out; false when it could not
    // be sent or the send was cancelled.
    virtual bool sendSysEx (const std::uint8_t* bytes, int size) = 0;

    // Makes a running sendSysEx give up soon; callable from any thread.
    virtual void cancel() = 0;
};
}
