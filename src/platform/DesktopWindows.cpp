#include "platform/DesktopWindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/types.h>
#include <unistd.h>

namespace platform
{
namespace
{
// The values of a property of 32-bit items (X hands them over as longs).
std::vector<unsigned long> readProperty (Display* display, Window window, const char* name, Atom type)
{
    const auto property = XInternAtom (display, name, True);

    if (property == None)
        return {};

    Atom actualType = None;
    int actualFormat = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;

    if (XGetWindowProperty (display, window, property, 0, 4096, False, type, &actualType, &actualFormat,
                            &count, &remaining, &data) != Success)
        return {};

    std::vector<unsigned long> values;

    if (data != nullptr && actualType == type && actualFormat == 32)
    {
        const auto* items = reinterpret_cast<const unsigned long*> (data);
        values.assign (items, items + count);
    }

    if (data != nullptr)
        XFree (data);

    return values;
}

// The parent of a process, from the fourth field of /proc/PID/stat (the
// second, the command name, is in parentheses and may hold blanks).
pid_t parentOf (unsigned long pid)
{
    std::ifstream stat ("/proc/" + std::to_string (pid) + "/stat");
    std::string text;
    std::getline (stat, text);
    const auto nameEnd = text.rfind (')');

    if (nameEnd == std::string::npos)
        return 0;

    char state = 0;
    long parent = 0;

    if (std::sscanf (text.c_str() + nameEnd + 1, " %c %ld", &state, &parent) != 2)
        return 0;

    return static_cast<pid_t> (parent);
}
}

DesktopWindows::DesktopWindows()
    : display (XOpenDisplay (nullptr))
{
}

DesktopWindows::~DesktopWindows()
{
    if (display != nullptr)
        XCloseDisplay (display);
}

std::vector<DesktopWindows::WindowId> DesktopWindows::findWindowsOfChildProcesses() const
{
    std::vector<WindowId> found;

    if (display == nullptr)
        return found;

    const auto self = ::getpid();

    for (const auto window : readProperty (display, DefaultRootWindow (display), "_NET_CLIENT_LIST", XA_WINDOW))
    {
        const auto pid = readProperty (display, window, "_NET_WM_PID", XA_CARDINAL);

        if (pid.size() == 1 && parentOf (pid[0]) == self)
            found.push_back (window);
    }

    return found;
}

void DesktopWindows::keepInFrontOf (WindowId window, WindowId owner) const
{
    if (display == nullptr)
        return;

    XSetTransientForHint (display, window, owner);
    XFlush (display);
}

bool DesktopWindows::isMaximised (WindowId window) const
{
    if (display == nullptr)
        return false;

    const auto state = readProperty (display, window, "_NET_WM_STATE", XA_ATOM);

    for (const auto* name : { "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ" })
    {
        const auto atom = XInternAtom (display, name, True);

        if (atom != None && std::find (state.begin(), state.end(), atom) != state.end())
            return true;
    }

    return false;
}

bool DesktopWindows::hasWindowManager() const
{
    if (display == nullptr)
        return false;

    // A window manager that went leaves the root's property behind.
    const auto check = readProperty (display, DefaultRootWindow (display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    return check.size() == 1 && readProperty (display, check[0], "_NET_SUPPORTING_WM_CHECK", XA_WINDOW) == check;
}

std::optional<DesktopWindows::Placing> DesktopWindows::findPlacing (WindowId window) const
{
    if (display == nullptr)
        return std::nullopt;

    // left, right, top, bottom
    const auto extents = readProperty (display, window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
    Window root = None;
    Window child = None;
    int x = 0;
    int y = 0;
    unsigned int width = 0;
    unsigned int height = 0;
    unsigned int border = 0;
    unsigned int depth = 0;

    XWindowAttributes attributes {};

    if (extents.size() != 4
        || ! XGetWindowAttributes (display, window, &attributes) || attributes.map_state != IsViewable
        || ! XGetGeometry (display, window, &root, &x, &y, &width, &height, &border, &depth)
        || ! XTranslateCoordinates (display, window, root, 0, 0, &x, &y, &child))
        return std::nullopt;

    const auto left = static_cast<int> (extents[0]);
    const auto right = static_cast<int> (extents[1]);
    const auto top = static_cast<int> (extents[2]);
    const auto bottom = static_cast<int> (extents[3]);
    const Area client { x, y, static_cast<int> (width), static_cast<int> (height) };
    return Placing { { x - left, y - top, client.width + left + right, client.height + top + bottom }, client };
}

void DesktopWindows::place (WindowId window, int x, int y, int clientWidth, int clientHeight) const
{
    if (display == nullptr)
        return;

    // With the default (north-west) gravity the window manager puts the
    // frame's corner where the client asks to be.
    XMoveResizeWindow (display, window, x, y, static_cast<unsigned int> (clientWidth), static_cast<unsigned int> (clientHeight));
    XFlush (display);
}
}
