#pragma once

#include "platform/PacingClock.h"

#include <atomic>
#include <cstdint>
#include <functional>

namespace platform
{
// Sends a SysEx message of any size in pieces small enough for the output
// buffer behind the port, pacing them by the wire rate so that the buffer
// never overruns. A port whose buffer is overrun drops the event without a
// word, so a message is done only when its last piece has had time to leave.
class PacedSysExSender
{
public:
    // Hands one piece to the port; false when the port refused it.
    using Sink = std::function<bool (const std::uint8_t* bytes, int size)>;

    struct Settings
    {
        int pieceSize = 1024;
        int outputBufferSize = 4096;
        double bytesPerSecond = 3125.0;
    };

    PacedSysExSender (Sink sink, PacingClock& clock, Settings settings);

    // Blocks until every piece has been handed over and has had time to
    // leave; false when a piece was refused or the send was cancelled.
    bool send (const std::uint8_t* bytes, int size);

    // Makes a running send (and every later one) give up; callable from
    // any thread.
    void cancel();

private:
    double getBytesInFlight (double now) const;
    bool waitUntilInFlightAtMost (double bytes);

    Sink sink;
    PacingClock& clock;
    Settings settings;
    juce::WaitableEvent wakeUp { true };
    std::atomic<bool> cancelled { false };
    double inFlight = 0.0;
    double inFlightSince = 0.0;
};
}
