#include "platform/DisplayConnection.h"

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

    return "cannot start: the display \"" + juce::String::fromUTF8 (name) + "\" cannot be opened";
}
}
