#include "platform/RawMidiOutput.h"

#include <algorithm>
#include <cerrno>

namespace platform
{
RawMidiOutput::RawMidiOutput (std::unique_ptr<RawMidiStream> streamToUse) : stream (std::move (streamToUse))
{
    // By default the driver wakes the writer for every byte of room, so a
    // long message costs one wake-up per byte. Half the buffer still leaves
    // the other half queued while the writer comes back. A driver that
    // refuses keeps the default: slower, not wrong.
    stream->setAvailMin (std::max<std::size_t> (1, stream->getBufferSize() / 2));
}

RawMidiOutput::~RawMidiOutput()
{
    // Closing waits until the driver has sent what it holds; the head of a
    // cancelled message is not worth that wait.
    if (interrupted)
        stream->discardPending();
}

bool RawMidiOutput::sendShortMessage (const std::uint8_t* bytes, int size)
{
    return write (bytes, size);
}

bool RawMidiOutput::sendSysEx (const std::uint8_t* bytes, int size)
{
    return write (bytes, size);
}

void RawMidiOutput::cancel()
{
    cancelEvent.raise();
}

bool RawMidiOutput::write (const std::uint8_t* bytes, int size)
{
    std::lock_guard<std::mutex> guard (writeLock);
    std::size_t offset = 0;
    const auto total = (std::size_t) std::max (0, size);

    while (offset < total)
    {
        if (cancelEvent.isRaised())
        {
            interrupted = interrupted || offset > 0;
            return false;
        }

        const long taken = stream->write (bytes + offset, total - offset);

        if (taken > 0)
        {
            offset += (std::size_t) taken;
            continue;
        }

        if (taken != 0 && taken != -EAGAIN)
            return false;

        if (stream->waitUntilWritable (cancelEvent) < 0)
            return false;
    }

    return true;
}
}
