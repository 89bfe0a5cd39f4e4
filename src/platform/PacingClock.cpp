/*
 * Time from JUCE's high-resolution millisecond counter; waits round up to whole milliseconds, at
 * least one.
 */
#include "platform/PacingClock.h"

namespace platform
{
double SystemPacingClock::getMilliseconds()
{
    return juce::Time::getMillisecondCounterHiRes();
}

void SystemPacingClock::wait (double milliseconds, juce::WaitableEvent& wakeUp)
{
    wakeUp.wait (juce::jmax (1, (int) std::ceil (milliseconds)));
}
}
