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

    // The driver has taken the request's last byte.
    void markSent();

    // The request could not be sent: no answer can come.
    void markFailed();

    bool isSending() const;
    bool hasFailed() const;

    // Blocks until a message is queued, or a request has been sent (or has
    // failed) since the last wait ended, or about milliseconds have passed;
    // true when the wait ended by one of those events. A done notice that
    // lands between the consumer's isSending and its wait still ends that
    // wait.
    bool waitForMessage(uint32_t milliseconds);

private:
    mutable std::mutex lock;
    std::condition_variable messageArrived;
    std::deque<CWQVMidiMessage> messages;
    bool sending = false;
    bool failed = false;
    bool sentUnseen = false;

    MidiMessageQueue(const MidiMessageQueue&) = delete;
    MidiMessageQueue& operator= (const MidiMessageQueue&) = delete;
};
}
