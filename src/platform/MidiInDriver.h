#pragma once

#include "platform/MidiInputConnection.h"
#include "platform/MidiInputSink.h"
#include "platform/MultimediaMidi.h"
#include "platform/ThreadMessageQueue.h"

#include <deque>
#include <memory>
#include <mutex>

namespace platform
{
// One open MIDI input behind an HMIDIIN: keeps the buffers the program
// queues, fills them with what the port delivers and posts them back to the
// program's thread.
class MidiInDriver : public MidiInputSink
{
public:
    MidiInDriver (ThreadId callbackThread, UINT_PTR handle);

    bool connect (int deviceId);

    MMRESULT prepareHeader (MIDIHDR* header);
    MMRESULT unprepareHeader (MIDIHDR* header);
    MMRESULT addBuffer (MIDIHDR* header);
    MMRESULT start();
    MMRESULT stop();
    MMRESULT reset();
    MMRESULT close();

    bool receiveShortMessage (const std::uint8_t* bytes, int size) override;
    bool receiveSysEx (const std::uint8_t* bytes, int size, const std::vector<int>& bufferFills) override;
    bool receiveDriverBuffer (const std::uint8_t* bytes, int size) override;
    int getQueuedBufferCount() const override;

private:
    // Fills the first queued buffer with up to size bytes and returns it;
    // the number of bytes taken, or -1 when no buffer is queued.
    int returnFirstBuffer (const std::uint8_t* bytes, int size, int limit);

    const ThreadId callbackThread;
    const UINT_PTR handle;
    std::unique_ptr<MidiInputConnection> connection;

    mutable std::mutex lock;
    std::deque<MIDIHDR*> queue;
    bool started = false;
};
}
