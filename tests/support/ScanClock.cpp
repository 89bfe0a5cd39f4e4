/*
 * Records each pause and reply wait a scan asks for and returns at once, so tests finish without
 * real delays. One mutex guards both lists, and the getters return copies.
 */
#include "support/ScanClock.h"

namespace pelto_test
{
ScanClock::ScanClock()
    : sleepHandler ([this] (std::uint32_t milliseconds)
                    {
                        const std::lock_guard<std::mutex> guard (lock);
                        recordedPauses.push_back (milliseconds);
                    })
{
}

midi::MidiDeviceScanner::ReplyWait ScanClock::replyWait()
{
    // The thread is ignored; the wait only records its timeout and returns immediately.
    return [this] (juce::Thread&, int timeout)
    {
        const std::lock_guard<std::mutex> guard (lock);
        recordedWaits.push_back (timeout);
    };
}

std::vector<std::uint32_t> ScanClock::pauses() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return recordedPauses;
}

std::vector<int> ScanClock::replyWaits() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return recordedWaits;
}
}
