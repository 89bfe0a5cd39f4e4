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
// so that waiting costs no CPU. The queue also knows whether the task's
// request is still being taken by the driver, so that its reply wait can
// start only once the request has left.
class MidiMessageQueue
{
public:
    MidiMessageQueue() = default;
    virtual ~MidiMessageQueue() = default;

    void push(const CWQVMidiMessage& message);

    // Moves the oldest message into message; false when the queue is empty.
    bool pop(CWQVMidiMessage& message);

    bool isEmpty() const;

    // A request is going out: drops every queued message, which cannot be
    // its answer, and counts the request as sending until markSent.
    void beginSending();

    // The driver has taken the request's last byte, or the send failed.
    void markSent();

    bool isSending() const;

    // Blocks until a message is queued, or the request that was sending when
    // the wait began has been sent, or about milliseconds have passed; true
    // when the wait ended by one of those events.
    bool waitForMessage(uint32_t milliseconds) const;

private:
    mutable std::mutex lock;
    mutable std::condition_variable messageArrived;
    std::deque<CWQVMidiMessage> messages;
    bool sending = false;

    MidiMessageQueue(const MidiMessageQueue&) = delete;
    MidiMessageQueue& operator= (const MidiMessageQueue&) = delete;
};
}
