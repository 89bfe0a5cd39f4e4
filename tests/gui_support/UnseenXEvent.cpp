// JUCE's display connection and its X11 function table.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "gui_support/UnseenXEvent.h"

namespace pelto_gui_test
{
// Sends the window its own close request (WM_DELETE_WINDOW) through the X server and leaves it in
// the display's queue without dispatching it; true when any event waits there.
bool queueCloseRequestUnseen (juce::Component& window)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    auto* x11 = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock xLock;

    // With only-if-exists set, no atom is created, so a server that never interned these names
    // gives None and no event is sent.
    const auto protocols = x11->xInternAtom (display, "WM_PROTOCOLS", True);
    const auto deleteWindow = x11->xInternAtom (display, "WM_DELETE_WINDOW", True);

    if (protocols == None || deleteWindow == None)
        return false;

    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<::Window> (reinterpret_cast<juce::pointer_sized_uint> (window.getWindowHandle()));
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long> (deleteWindow);
    event.xclient.data.l[1] = CurrentTime;

    x11->xSendEvent (display, event.xclient.window, False, NoEventMask, &event);
    // The server sends the event back before the reply the sync waits for.
    x11->xSync (display, False);

    // QueuedAlready counts only what the sync already read in, without reading the connection
    // again or handling any event.
    return x11->xEventsQueued (display, QueuedAlready) > 0;
}
}
