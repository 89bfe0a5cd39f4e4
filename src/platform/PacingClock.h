#pragma once

#include <juce_core/juce_core.h>

namespace platform
{
// The time a PacedSysExSender waits by.
class PacingClock
{
public:
    virtual ~PacingClock() = default;

    virtual double getMilliseconds() = 0;

    // Waits for the time given or until wakeUp is signalled.
    virtual void wait (double milliseconds, juce::WaitableEvent& wakeUp) = 0;
};

class SystemPacingClock : public PacingClock
{
public:
    double getMilliseconds() override;
    void wait (double milliseconds, juce::WaitableEvent& wakeUp) override;
};
}
