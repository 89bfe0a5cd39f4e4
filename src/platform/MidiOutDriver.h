#pragma once

#include "platform/MidiOutputConnection.h"
#include "platform/MultimediaMidi.h"
#include "platform/ThreadMessageQueue.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace platform
{
// One open MIDI output behind an HMIDIOUT. Messages go out in the order they
// were given, on a sending thread of the driver's own, so that a long
// message returns at once and a short one never cuts into it; each finished
// long message is posted back to the program's thread. A short message
// returns once it has gone out, so a close right after it cannot lose it.
// Once a message could not be sent the output has failed: neither that
// message nor any queued or given after it is sent or reported done; each
// one queued is posted back as failed, so that nobody waits for it.
class MidiOutDriver
{
public:
    MidiOutDriver (ThreadId callbackThread, UINT_PTR handle, std::unique_ptr<MidiOutputConnection> connection);
    ~MidiOutDriver();

    MMRESULT shortMessage (std::uint32_t message);
    MMRESULT prepareHeader (MIDIHDR* header);
    MMRESULT unprepareHeader (MIDIHDR* header);
    MMRESULT longMessage (MIDIHDR* header);

    // Abandons what has not gone out yet and stops the sending thread.
    void close();

private:
    struct Item
    {
        std::uint32_t shortMessage = 0;
        MIDIHDR* header = nullptr;
    };

    void run();
    // False when the message could not be sent.
    bool send (const Item& item);
    // Under the lock: reports a sent message done, or an unsent one failed.
    void finishHeader (MIDIHDR& header, bool sent);

    const ThreadId callbackThread;
    const UINT_PTR handle;
    std::unique_ptr<MidiOutputConnection> connection;

    std::mutex lock;
    std::condition_variable itemAdded;
    std::condition_variable itemSent;
    std::deque<Item> items;
    std::uint64_t itemsQueued = 0;
    std::uint64_t itemsSent = 0;
    bool stopping = false;
    bool failed = false;
    std::thread sender;
};
}
