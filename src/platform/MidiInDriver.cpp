/*
 * Backs one open input handle: the program's prepared headers wait in a first-in, first-out queue,
 * and the port's sink calls, on its delivering thread, fill the front one and post it back as
 * MM_MIM_LONGDATA, or post a short message as MM_MIM_DATA. One mutex guards the queue, the started
 * flag and the headers' flags, and nothing is delivered outside start() and stop().
 */
#include "platform/MidiInDriver.h"

#include "platform/MidiHeaderFlags.h"
#include "platform/MidiPortDirectory.h"

#include <algorithm>
#include <cstring>

namespace platform
{
MidiInDriver::MidiInDriver (ThreadId callbackThreadToUse, UINT_PTR handleToUse)
    : callbackThread (callbackThreadToUse), handle (handleToUse)
{
}

bool MidiInDriver::connect (int deviceId)
{
    connection = MidiPortDirectory::getInstance().openInput (deviceId, *this);
    return connection != nullptr;
}

MMRESULT MidiInDriver::prepareHeader (MIDIHDR* header)
{
    std::lock_guard<std::mutex> guard (lock);
    return prepareMidiHeader (header);
}

MMRESULT MidiInDriver::unprepareHeader (MIDIHDR* header)
{
    std::lock_guard<std::mutex> guard (lock);
    return unprepareMidiHeader (header);
}

MMRESULT MidiInDriver::addBuffer (MIDIHDR* header)
{
    if (header == nullptr)
        return MMSYSERR_INVALPARAM;

    std::lock_guard<std::mutex> guard (lock);

    if ((header->dwFlags & MHDR_PREPARED) == 0)
        return MIDIERR_UNPREPARED;

    // A header must be prepared and not yet queued, so a buffer never sits in the queue twice.
    if ((header->dwFlags & MHDR_INQUEUE) != 0)
        return MIDIERR_STILLPLAYING;

    markMidiHeaderQueued (*header);
    header->dwBytesRecorded = 0;
    queue.push_back (header);
    return MMSYSERR_NOERROR;
}

MMRESULT MidiInDriver::start()
{
    std::lock_guard<std::mutex> guard (lock);
    started = true;
    return MMSYSERR_NOERROR;
}

MMRESULT MidiInDriver::stop()
{
    std::lock_guard<std::mutex> guard (lock);
    started = false;
    return MMSYSERR_NOERROR;
}

MMRESULT MidiInDriver::reset()
{
    std::lock_guard<std::mutex> guard (lock);
    started = false;

    // Each pass posts the front buffer back done, with dwBytesRecorded 0, until none is left.
    while (! queue.empty())
        returnFirstBuffer (nullptr, 0, 0);

    return MMSYSERR_NOERROR;
}

MMRESULT MidiInDriver::close()
{
    {
        std::lock_guard<std::mutex> guard (lock);

        // Queued buffers must come back first, through reset() or through input, before the port
        // may close.
        if (! queue.empty())
            return MIDIERR_STILLPLAYING;
    }

    if (connection->refusesClose())
        return MIDIERR_STILLPLAYING;

    connection.reset();
    return MMSYSERR_NOERROR;
}

bool MidiInDriver::receiveShortMessage (const std::uint8_t* bytes, int size)
{
    std::uint32_t packed = 0;

    // Bytes go in lowest first and at most three are used: 90 3C 64 packs to 0x643C90.
    for (int i = 0; i < std::min (size, 3); ++i)
        packed |= (std::uint32_t) bytes[i] << (8 * i);

    std::lock_guard<std::mutex> guard (lock);
    return started && PostThreadMessageW (callbackThread, MM_MIM_DATA, handle, (std::intptr_t) packed);
}

bool MidiInDriver::receiveSysEx (const std::uint8_t* bytes, int size, const std::vector<int>& bufferFills)
{
    std::lock_guard<std::mutex> guard (lock);

    if (! started)
        return false;

    // A message that the queued buffers cannot hold is dropped whole: a
    // piece of it would run on into the next message.
    size_t buffersNeeded = 0;

    // This pass only measures, giving each buffer the least of the bytes left, its fill and its
    // length. With size 10, bufferFills {4} and two 8-byte buffers, the first takes 4 and the
    // second 6. With only one buffer queued, the message is dropped. Each step counts a buffer, so
    // the loop always ends.
    for (int offset = 0; offset < size; ++buffersNeeded)
    {
        if (buffersNeeded >= queue.size())
            return false;

        const int limit = buffersNeeded < bufferFills.size() ? bufferFills[buffersNeeded] : size;
        offset += std::max (0, std::min ({ size - offset, limit, (int) queue[buffersNeeded]->dwBufferLength }));
    }

    // The limits are the same as in the first pass, so the queue never runs dry here.
    for (size_t fill = 0, offset = 0; (int) offset < size; ++fill)
    {
        const int limit = fill < bufferFills.size() ? bufferFills[fill] : size;
        offset += (size_t) returnFirstBuffer (bytes + offset, size - (int) offset, limit);
    }

    return true;
}

bool MidiInDriver::receiveDriverBuffer (const std::uint8_t* bytes, int size)
{
    std::lock_guard<std::mutex> guard (lock);
    // Bytes past the front buffer's length are lost, yet the buffer still goes back. With no
    // buffer queued the result is -1, which never equals size.
    return started && returnFirstBuffer (bytes, size, size) == size;
}

int MidiInDriver::getQueuedBufferCount() const
{
    std::lock_guard<std::mutex> guard (lock);
    return (int) queue.size();
}

int MidiInDriver::returnFirstBuffer (const std::uint8_t* bytes, int size, int limit)
{
    if (queue.empty())
        return -1;

    auto* header = queue.front();
    queue.pop_front();

    const int taken = std::max (0, std::min ({ size, limit, (int) header->dwBufferLength }));

    if (taken > 0)
        std::memcpy (header->lpData, bytes, (size_t) taken);

    header->dwBytesRecorded = (std::uint32_t) taken;
    markMidiHeaderDone (*header);
    PostThreadMessageW (callbackThread, MM_MIM_LONGDATA, handle, reinterpret_cast<std::intptr_t> (header));
    return taken;
}
}
