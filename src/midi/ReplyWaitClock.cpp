/*
 * Gives the shared system clock: JUCE's millisecond counter, and a wait that hands straight to the
 * queue's waitForMessage and drops its result.
 */
#include "midi/ReplyWaitClock.h"

#include "midi/MidiMessageQueue.h"

#include <juce_core/juce_core.h>

namespace zarnet_midi
{
namespace
{
class SystemReplyWaitClock final : public ReplyWaitClock
{
public:
    uint32_t getMillisecondCounter() override
    {
        return juce::Time::getMillisecondCounter();
    }

    void waitForMessage(midi::MidiMessageQueue& queue, uint32_t milliseconds) override
    {
        queue.waitForMessage(milliseconds);
    }
};
}

ReplyWaitClock& ReplyWaitClock::getSystemClock()
{
    // Built on the first call and shared by every caller for the rest of the program.
    static SystemReplyWaitClock clock;
    return clock;
}
}
