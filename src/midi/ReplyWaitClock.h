#pragma once

#include <cstdint>

namespace midi
{
class MidiMessageQueue;
}

namespace zarnet_midi
{
// The time a task's reply wait runs on. The system clock is JUCE's
// millisecond counter with a wait that the next queued message ends; tests
// put in a clock of their own so that no test waits through a real time-out.
class ReplyWaitClock
{
public:
    virtual ~ReplyWaitClock() = default;

    // Milliseconds, wrapping at 2^32.
    virtual uint32_t getMillisecondCounter() = 0;

    // Returns once the queue holds a message, or the request it was sending
    // has been sent, or about milliseconds have passed on this clock.
    virtual void waitForMessage(midi::MidiMessageQueue& queue, uint32_t milliseconds) = 0;

    static ReplyWaitClock& getSystemClock();
};
}
