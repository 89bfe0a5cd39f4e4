#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace pelto_gui_test
{
// Delivers the window manager's close request for the window into Xlib's
// queue of JUCE's display connection, as a paint or a round trip of JUCE's
// does when the request arrives at that moment: the event is read off the
// connection's socket but not handed to JUCE, so the message loop's poll()
// does not wake for it. False when the display has no window manager's
// atoms or the request did not end up queued.
bool queueCloseRequestUnseen (juce::Component& window);
}
