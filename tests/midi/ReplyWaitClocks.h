#pragma once

#include "midi/MidiMessageQueue.h"
#include "midi/ReplyWaitClock.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <utility>

namespace pelto_test
{
// Time stands still until a wait finds the queue empty; then the wait's
// whole span passes at once. A reply set with whenWaiting arrives at the
// next wait instead, that is after the request has gone out. While the
// transport is still sending the request, a wait is real and costs no time
// on this clock; so is one that a send ended since the task last looked
// (the done notice came between the task's check and its wait), which a
// real wait leaves at once too.
class ManualReplyWaitClock : public zarnet_midi::ReplyWaitClock
{
public:
    explicit ManualReplyWaitClock(uint32_t start = 0) : now(start) {}

    uint32_t getMillisecondCounter() override { return now.load(); }

    void waitForMessage(midi::MidiMessageQueue& queue, uint32_t milliseconds) override
    {
        if (whenWaiting)
            std::exchange(whenWaiting, {})();

        if (queue.isSending())
            queue.waitForMessage(milliseconds);
        else if (! queue.waitForMessage(0))
            now += milliseconds;
    }

    std::atomic<uint32_t> now;
    // Runs once, at the next wait.
    std::function<void()> whenWaiting;
};

// Real time, except that a wait for a reply that no message ends within a
// short grace period jumps to the end of its span: a silent device costs the
// grace period instead of the real time-out, while the time-outs keep their
// production values. A request still going out is the transport's real work
// (slow on a loaded machine), not a silent device: that wait is never skipped.
class FastForwardReplyWaitClock : public zarnet_midi::ReplyWaitClock
{
public:
    explicit FastForwardReplyWaitClock(uint32_t graceMs = 250) : grace(graceMs) {}

    uint32_t getMillisecondCounter() override { return juce::Time::getMillisecondCounter() + skipped.load(); }

    void waitForMessage(midi::MidiMessageQueue& queue, uint32_t milliseconds) override
    {
        if (! queue.waitForMessage(std::min(milliseconds, grace)) && ! queue.isSending())
            skipped += milliseconds;
    }

    // Milliseconds that waits have jumped over.
    uint32_t getSkipped() const { return skipped.load(); }

private:
    const uint32_t grace;
    std::atomic<uint32_t> skipped { 0 };
};

// The same, except that a wait a message ends returns only a little later,
// once the messages right behind it have arrived too: a reply the device
// sends twice is queued whole before the task takes its first copy.
class SettlingReplyWaitClock : public FastForwardReplyWaitClock
{
public:
    void waitForMessage(midi::MidiMessageQueue& queue, uint32_t milliseconds) override
    {
        FastForwardReplyWaitClock::waitForMessage(queue, milliseconds);
        if (! queue.isEmpty())
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
};
}
