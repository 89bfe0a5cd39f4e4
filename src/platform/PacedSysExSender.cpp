/*
 * Models the port's output buffer as a level, inFlight, that drains linearly at bytesPerSecond
 * from inFlightSince. Before each piece, send waits until the level leaves room for that piece,
 * hands the piece to the sink, then raises the level. Every wait goes through the clock and ends
 * early once cancel has set the flag, which stays set.
 */
#include "platform/PacedSysExSender.h"

namespace platform
{
PacedSysExSender::PacedSysExSender (Sink sinkToUse, PacingClock& clockToUse, Settings settingsToUse)
    : sink (std::move (sinkToUse)), clock (clockToUse), settings (settingsToUse)
{
    jassert (settings.pieceSize > 0 && settings.pieceSize <= settings.outputBufferSize);
    jassert (settings.bytesPerSecond > 0.0);
}

bool PacedSysExSender::send (const std::uint8_t* bytes, int size)
{
    for (int offset = 0; offset < size; offset += settings.pieceSize)
    {
        const int pieceSize = juce::jmin (settings.pieceSize, size - offset);

        // With the defaults, the first four 1024-byte pieces go at once; the fifth waits for the
        // level to fall to 3072, about 328 ms at 3125 bytes per second.
        if (! waitUntilInFlightAtMost (settings.outputBufferSize - pieceSize))
            return false;

        if (! sink (bytes + offset, pieceSize))
            return false;

        const double now = clock.getMilliseconds();
        // The drain so far is folded into the level, so draining restarts from now.
        inFlight = getBytesInFlight (now) + pieceSize;
        inFlightSince = now;
    }

    return waitUntilInFlightAtMost (0.0);
}

void PacedSysExSender::cancel()
{
    cancelled = true;
    wakeUp.signal();
}

double PacedSysExSender::getBytesInFlight (double now) const
{
    const double drained = (now - inFlightSince) * settings.bytesPerSecond / 1000.0;
    return juce::jmax (0.0, inFlight - drained);
}

bool PacedSysExSender::waitUntilInFlightAtMost (double bytes)
{
    for (;;)
    {
        if (cancelled)
            return false;

        const double excess = getBytesInFlight (clock.getMilliseconds()) - bytes;

        // A tolerance against rounding, so the loop ends instead of asking for another near-zero
        // wait.
        if (excess <= 1.0e-6)
            return true;

        clock.wait (excess * 1000.0 / settings.bytesPerSecond, wakeUp);
    }
}
}
