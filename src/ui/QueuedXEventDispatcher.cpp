// JUCE's display connection and its X11 function table.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "ui/QueuedXEventDispatcher.h"

#include <juce_events/native/juce_linux_EventLoopInternal.h>

namespace ui
{
// Calls the static dispatcher at each vertical blank of window while this object lives. The lambda
// captures nothing, so it holds no pointer to this object.
QueuedXEventDispatcher::QueuedXEventDispatcher (juce::Component& window)
    : vBlankAttachment (&window, [] { dispatchQueuedEvents(); })
{
}

void QueuedXEventDispatcher::dispatchQueuedEvents()
{
    // Looks up the instance without creating it, so a dispatch never opens a display of its own;
    // with no display it returns at once.
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;

    if (display == nullptr)
        return;

    int queued = 0;
    int connection = -1;

    {
        // QueuedAlready counts only events Xlib already holds, without reading the socket or
        // flushing. The lock is held just for these two calls.
        juce::XWindowSystemUtilities::ScopedXLock xLock;
        auto* x11 = juce::X11Symbols::getInstance();
        queued = x11->xEventsQueued (display, QueuedAlready);
        connection = x11->xConnectionNumber (display);
    }

    // JUCE's own callback for the socket takes every queued event.
    if (queued > 0)
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (connection);
}
}
