/*
 * Forwards Windows-style timing calls to JUCE. A process-wide sleep handler is installed by
 * ScopedSleepHandler and restored by it to the previous one, under one mutex.
 */
#include "platform/SystemTime.h"

#include <juce_core/juce_core.h>

#include <mutex>

namespace platform
{
namespace
{
std::mutex sleepHandlerLock;
ScopedSleepHandler::Handler sleepHandler;
}

std::uint32_t timeGetTime()
{
    return juce::Time::getMillisecondCounter();
}

void Sleep (std::uint32_t milliseconds)
{
    // The handler is copied under the lock but called outside it, so a long pause, or a handler
    // that installs another, never holds the mutex.
    ScopedSleepHandler::Handler handler;

    {
        std::lock_guard<std::mutex> guard (sleepHandlerLock);
        handler = sleepHandler;
    }

    if (handler)
        handler (milliseconds);
    else
        juce::Thread::sleep ((int) milliseconds);
}

ScopedSleepHandler::ScopedSleepHandler (Handler handler)
{
    std::lock_guard<std::mutex> guard (sleepHandlerLock);
    previous = std::exchange (sleepHandler, std::move (handler));
}

ScopedSleepHandler::~ScopedSleepHandler()
{
    std::lock_guard<std::mutex> guard (sleepHandlerLock);
    sleepHandler = std::move (previous);
}
}
