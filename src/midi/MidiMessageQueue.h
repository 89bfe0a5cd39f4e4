#pragma once

#include "midi/CWQVMidiMessage.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

namespace midi
{
// First-in first-out copies of received messages: the transport's receive
// thread pushes, one waiting task pops. The push wakes a waiting consumer,
// so that waiting costs no CPU.
class MidiMessageQueue
{
public:
    MidiMessageQueue() = default;
    virtual ~MidiMessageQueue() = default;

    void push(const CWQVMidiMessage& message);

    // Moves the oldest message into message; false when the queue is empty.
    bool pop(CWQVMidiMessage& message);

    bool isEmpty() const;

    // Drops every queued message.
    void clear();

    // Blocks until a message is queued or about milliseconds have passed;
    // true when a message is queued.
    bool waitForMessage(uint32_t milliseconds) const;

private:
    mutable std::mutex lock;
    mutable std::condition_variable messageArrived;
    std::deque<CWQVMidiMessage> messages;

    MidiMessageQueue(const MidiMessageQueue&) = delete;
    MidiMessageQueue& operator= (const MidiMessageQueue&) = delete;
};
}
