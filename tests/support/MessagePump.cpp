/*
 * Pumps the JUCE message loop in 5 ms slices until the condition holds or limitMs has passed.
 */
#include "support/MessagePump.h"

#include <juce_events/juce_events.h>

namespace pelto_test
{
bool pumpMessagesUntil (const std::function<bool()>& condition, int limitMs)
{
    const auto start = juce::Time::getMillisecondCounter();

    while (! condition())
    {
        // Unsigned subtraction keeps the elapsed time right across a wrap of the counter.
        if (juce::Time::getMillisecondCounter() - start > static_cast<juce::uint32> (limitMs))
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    return true;
}
}
