#pragma once

#include <cstdint>
#include <vector>

namespace platform
{
// Whoever has opened an input port receives its traffic through this, on
// the thread that delivers it. Each call answers whether every byte was
// taken (a driver without a free input buffer drops what does not fit).
class MidiInputSink
{
public:
    virtual ~MidiInputSink() = default;

    // One short message or one real-time byte.
    virtual bool receiveShortMessage (const std::uint8_t* bytes, int size) = 0;

    // One whole SysEx message. bufferFills, when not empty, is how many
    // bytes each input buffer takes in turn; the rest fills buffers up to
    // their length. A message that does not fit the free buffers is
    // dropped whole.
    virtual bool receiveSysEx (const std::uint8_t* bytes, int size, const std::vector<int>& bufferFills) = 0;

    // The bytes one driver input buffer comes back with, as they stand;
    // none gives a buffer returned empty. Sinks that see whole messages
    // only take nothing from it.
    virtual bool receiveDriverBuffer (const std::uint8_t* bytes, int size) = 0;

    // Input buffers held for the port; 0 for sinks that have none.
    virtual int getQueuedBufferCount() const = 0;
};
}
