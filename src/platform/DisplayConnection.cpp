/*
 * Checks that DISPLAY is set and not empty, then opens and at once closes a connection to it as a
 * test, and returns a one-line reason when either step fails.
 */
#include "platform/DisplayConnection.h"

#include "platform/Utf8Text.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace platform
{
juce::String findDisplayProblem()
{
    const auto* name = std::getenv ("DISPLAY");

    if (name == nullptr || *name == 0)
        return "cannot start: no display (DISPLAY is not set); start the program on a graphical desktop";

    if (auto* display = XOpenDisplay (name))
    {
        XCloseDisplay (display);
        return {};
    }

    // A name that is not UTF-8 is left out of the message.
    if (const auto text = textFromUtf8 (name))
        return "cannot start: the display \"" + *text + "\" cannot be opened";

    return "cannot start: the display cannot be opened, and its name in DISPLAY is not UTF-8";
}
}
