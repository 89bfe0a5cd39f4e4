/*
 * Holds received messages and the state of one outgoing request, both under one mutex. push,
 * markSent and markFailed each signal the same condition variable, which waitForMessage sleeps on.
 * sentUnseen latches the "request has left or failed" event until a wait consumes it. That way a
 * notice that fires before the consumer starts waiting still ends the wait.
 */
#include "midi/MidiMessageQueue.h"

#include <chrono>

namespace midi
{
void MidiMessageQueue::push(const CWQVMidiMessage& message)
{
    {
        const std::lock_guard<std::mutex> guard(lock);
        messages.push_back(message);
    }
    // The notify comes after the lock is released, so the woken consumer does not block again at
    // once on the mutex the pusher still holds.
    messageArrived.notify_one();
}

bool MidiMessageQueue::pop(CWQVMidiMessage& message)
{
    const std::lock_guard<std::mutex> guard(lock);
    if (messages.empty())
        return false;

    // Moves the front message out, then pops the moved-from element.
    message = std::move(messages.front());
    messages.pop_front();
    return true;
}

bool MidiMessageQueue::isEmpty() const
{
    const std::lock_guard<std::mutex> guard(lock);
    return messages.empty();
}

void MidiMessageQueue::beginSending()
{
    const std::lock_guard<std::mutex> guard(lock);
    // Messages from before this request are dropped here so that the reply wait sees only what
    // arrives after it.
    messages.clear();
    sending = true;
    failed = false;
    // Clearing the latch keeps an earlier request's done notice from ending this request's wait
    // early.
    sentUnseen = false;
}

void MidiMessageQueue::markSent()
{
    {
        const std::lock_guard<std::mutex> guard(lock);
        sending = false;
        sentUnseen = true;
    }
    messageArrived.notify_one();
}

void MidiMessageQueue::markFailed()
{
    {
        const std::lock_guard<std::mutex> guard(lock);
        sending = false;
        failed = true;
        // sentUnseen is raised on failure as well, so a waiting consumer wakes and can then read
        // hasFailed.
        sentUnseen = true;
    }
    messageArrived.notify_one();
}

bool MidiMessageQueue::isSending() const
{
    const std::lock_guard<std::mutex> guard(lock);
    return sending;
}

bool MidiMessageQueue::hasFailed() const
{
    const std::lock_guard<std::mutex> guard(lock);
    return failed;
}

bool MidiMessageQueue::waitForMessage(uint32_t milliseconds)
{
    std::unique_lock<std::mutex> guard(lock);
    // The predicate is tested before sleeping and on every wakeup, so spurious wakeups are
    // retried. On time-out, wait_for returns the predicate's last value.
    const bool woken = messageArrived.wait_for(guard, std::chrono::milliseconds(milliseconds),
                                               [this] { return ! messages.empty() || sentUnseen; });
    // The latch is cleared on every return, time-out included: after a send, only the first wait
    // ends on the done notice, and later waits need a message.
    sentUnseen = false;
    return woken;
}
}
