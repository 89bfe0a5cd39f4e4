#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui
{
// JUCE takes the X server's events when its display connection's socket
// turns readable. JUCE code that talks to the server at other times (a
// paint, a round trip) can read events off the socket into Xlib's queue,
// where the message loop's poll() no longer sees them: a close from the
// window manager then waits for whatever event comes next, in an idle
// program for ever. This looks into Xlib's queue at every vertical blank of
// a window (JUCE wakes for those anyway, also while the window is
// minimised) and hands what waits there to JUCE. Message thread only.
class QueuedXEventDispatcher
{
public:
    explicit QueuedXEventDispatcher (juce::Component& window);

private:
    static void dispatchQueuedEvents();

    juce::VBlankAttachment vBlankAttachment;

    JUCE_DECLARE_NON_COPYABLE (QueuedXEventDispatcher)
};
}
