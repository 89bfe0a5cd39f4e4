#include "support/MessageLoop.h"

#include <juce_events/juce_events.h>

#include <memory>

namespace pelto_test
{
void dispatchPendingMessages (int rounds)
{
    auto* messageManager = juce::MessageManager::getInstance();

    for (int round = 0; round < rounds; ++round)
    {
        // Messages are delivered in the order they were posted, so once this
        // marker arrives everything posted before it has been delivered.
        auto reached = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([reached] { *reached = true; });

        while (! *reached)
            messageManager->runDispatchLoopUntil (1);
    }
}

bool pumpMessagesUntil (const std::function<bool()>& condition, int limitMs)
{
    const auto start = juce::Time::getMillisecondCounter();

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() - start > static_cast<juce::uint32> (limitMs))
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    return true;
}
}
