/*
 * Answers questions about top-level windows over a private Xlib connection opened in the
 * constructor and closed in the destructor; without it, every method does nothing or finds
 * nothing. Most answers come from EWMH properties read through readProperty: the client list and
 * window pids for child processes, the window state for maximising, and the frame extents for
 * placing. requestFrameExtents asks the window manager with a client message and waits up to a
 * second for the property. askPlace writes hints and geometry before a window is shown, and
 * findPlacing reads back where the server put it.
 */
#include "platform/DesktopWindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <poll.h>
#include <sys/types.h>
#include <unistd.h>

namespace platform
{
namespace
{
// The values of a property of 32-bit items (X hands them over as longs).
std::vector<unsigned long> readProperty (Display* display, Window window, const char* name, Atom type)
{
    // True asks only for an atom the server already has; if there is none, no window can carry the
    // property.
    const auto property = XInternAtom (display, name, True);

    if (property == None)
        return {};

    Atom actualType = None;
    int actualFormat = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;

    // The length is counted in 32-bit units, so at most 4096 items are read and any remainder is
    // dropped; False leaves the property in place.
    if (XGetWindowProperty (display, window, property, 0, 4096, False, type, &actualType, &actualFormat,
                            &count, &remaining, &data) != Success)
        return {};

    std::vector<unsigned long> values;

    // A property of another type or format gives an empty list, as a missing one does.
    if (data != nullptr && actualType == type && actualFormat == 32)
    {
        const auto* items = reinterpret_cast<const unsigned long*> (data);
        values.assign (items, items + count);
    }

    if (data != nullptr)
        XFree (data);

    return values;
}

// Whether a window manager runs on the display (one announces itself on the
// root window, and on its own window there; one that went leaves the root's
// property behind) and answers requests for the frame of a window not yet
// shown.
bool offersFrameExtents (Display* display)
{
    const auto root = DefaultRootWindow (display);
    const auto check = readProperty (display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);

    if (check.size() != 1 || readProperty (display, check[0], "_NET_SUPPORTING_WM_CHECK", XA_WINDOW) != check)
        return false;

    // No client has made this atom when it is None, so it cannot appear in _NET_SUPPORTED either.
    const auto request = XInternAtom (display, "_NET_REQUEST_FRAME_EXTENTS", True);
    const auto supported = readProperty (display, root, "_NET_SUPPORTED", XA_ATOM);
    return request != None && std::find (supported.begin(), supported.end(), request) != supported.end();
}

// The child of the root window that holds the window: the window itself, or
// the frame a window manager put it in.
Window topLevelAncestor (Display* display, Window window)
{
    for (;;)
    {
        Window root = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned int count = 0;

        // A failed query, as for a window that is gone, gives None.
        if (! XQueryTree (display, window, &root, &parent, &children, &count))
            return None;

        if (children != nullptr)
            XFree (children);

        // For example, for a client C in a frame F under the root R: C's parent is F, F's parent
        // is R, so F is returned.
        if (parent == root || parent == None)
            return window;

        window = parent;
    }
}

// The parent of a process, from the fourth field of /proc/PID/stat (the
// second, the command name, is in parentheses and may hold blanks).
pid_t parentOf (unsigned long pid)
{
    std::ifstream stat ("/proc/" + std::to_string (pid) + "/stat");
    std::string text;
    std::getline (stat, text);
    // The last ')' is used, not the first, because the command name itself may hold one.
    const auto nameEnd = text.rfind (')');

    if (nameEnd == std::string::npos)
        return 0;

    char state = 0;
    long parent = 0;

    // After the ')' come the state and then the parent pid: "1234 (a b) S 987 ..." gives 987. Any
    // failure gives 0, which is never this process's pid.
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

    // Only windows the manager lists are checked, and only a direct child of this process matches,
    // so windows of grandchildren are not found.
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

    // Xlib buffers requests; the flush sends the hint before the method returns.
    XSetTransientForHint (display, window, owner);
    XFlush (display);
}

bool DesktopWindows::isMaximised (WindowId window) const
{
    if (display == nullptr)
        return false;

    const auto state = readProperty (display, window, "_NET_WM_STATE", XA_ATOM);

    // Either direction alone counts, so a window maximised only vertically is reported as
    // maximised.
    for (const auto* name : { "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ" })
    {
        const auto atom = XInternAtom (display, name, True);

        if (atom != None && std::find (state.begin(), state.end(), atom) != state.end())
            return true;
    }

    return false;
}

std::optional<DesktopWindows::Extents> DesktopWindows::requestFrameExtents (WindowId window) const
{
    // Without a manager that lists the request, nobody would answer and the whole second would be
    // spent waiting.
    if (display == nullptr || ! offersFrameExtents (display))
        return std::nullopt;

    // False here, unlike in readProperty, so that the atom exists to compare PropertyNotify events
    // against even before any window has the property.
    const auto extentsAtom = XInternAtom (display, "_NET_FRAME_EXTENTS", False);
    const auto readExtents = [&]() -> std::optional<Extents>
    {
        // left, right, top, bottom
        const auto values = readProperty (display, window, "_NET_FRAME_EXTENTS", XA_CARDINAL);

        if (values.size() != 4)
            return std::nullopt;

        return Extents { static_cast<int> (values[0]), static_cast<int> (values[1]),
                         static_cast<int> (values[2]), static_cast<int> (values[3]) };
    };

    // Property events are selected before the request goes out, so a reply set at once is not
    // missed.
    XSelectInput (display, window, PropertyChangeMask);

    XEvent request {};
    request.xclient.type = ClientMessage;
    request.xclient.window = window;
    request.xclient.message_type = XInternAtom (display, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    XSendEvent (display, DefaultRootWindow (display), False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XFlush (display);

    // The answer is the property set on the window; a late window manager
    // is waited for a while, on property changes of the window.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (1);
    // The manager may have set the property already; then there is no wait.
    auto extents = readExtents();

    while (! extents)
    {
        bool changed = false;

        // Drains every queued event and notes whether any changed the extents property; all other
        // events are discarded.
        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);
            changed = changed || (event.type == PropertyNotify && event.xproperty.atom == extentsAtom);
        }

        if (! changed)
        {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now()).count();
            pollfd connection { ConnectionNumber (display), POLLIN, 0 };

            // Waits on the X socket for new events until the deadline; a time-out or poll error
            // ends the loop without extents.
            if (left <= 0 || ::poll (&connection, 1, static_cast<int> (left)) <= 0)
                break;

            continue;
        }

        extents = readExtents();
    }

    // Property events are deselected so that they stop queuing on this connection after the
    // answer.
    XSelectInput (display, window, NoEventMask);
    XFlush (display);
    return extents;
}

void DesktopWindows::askPlace (WindowId window, Area client, Gravity gravity) const
{
    if (display == nullptr)
        return;

    // Whatever else the hints hold (JUCE's size limits) stays.
    XSizeHints hints {};
    long supplied = 0;

    // Hints that cannot be read start from empty flags, so only the fields set below count.
    if (! XGetWMNormalHints (display, window, &hints, &supplied))
        hints.flags = 0;

    hints.flags |= USPosition | USSize | PWinGravity;
    hints.x = client.x;
    hints.y = client.y;
    hints.width = client.width;
    hints.height = client.height;
    // The enum's values are X's own gravity constants, so the cast passes them unchanged.
    hints.win_gravity = static_cast<int> (gravity);
    XSetWMNormalHints (display, window, &hints);
    XMoveResizeWindow (display, window, client.x, client.y, static_cast<unsigned int> (client.width),
                       static_cast<unsigned int> (client.height));
    // XSync waits until the server has handled the hints and the move, not just until they are
    // sent.
    XSync (display, False);
}

std::optional<DesktopWindows::Placing> DesktopWindows::findPlacing (WindowId window) const
{
    if (display == nullptr)
        return std::nullopt;

    const auto root = DefaultRootWindow (display);
    XWindowAttributes attributes {};
    Window child = None;
    int x = 0;
    int y = 0;

    // An unmapped or minimised window is not IsViewable; translating (0,0) gives the client origin
    // in root coordinates.
    if (! XGetWindowAttributes (display, window, &attributes) || attributes.map_state != IsViewable
        || ! XTranslateCoordinates (display, window, root, 0, 0, &x, &y, &child))
        return std::nullopt;

    const Area client { x, y, attributes.width, attributes.height };

    // left, right, top, bottom
    const auto extents = readProperty (display, window, "_NET_FRAME_EXTENTS", XA_CARDINAL);

    if (extents.size() == 4)
    {
        const auto left = static_cast<int> (extents[0]);
        const auto right = static_cast<int> (extents[1]);
        const auto top = static_cast<int> (extents[2]);
        const auto bottom = static_cast<int> (extents[3]);
        // For example, a client at (100,80) sized 800x600 with extents 1,1,30,1 gives a frame at
        // (99,50) sized 802x632.
        return Placing { { x - left, y - top, client.width + left + right, client.height + top + bottom }, client };
    }

    // Without extents: the outermost window that holds the client, the
    // window manager's frame (the window itself where nothing frames it).
    const auto frameWindow = topLevelAncestor (display, window);
    XWindowAttributes frame {};

    if (frameWindow == None || ! XGetWindowAttributes (display, frameWindow, &frame))
        return std::nullopt;

    // X geometry leaves out the border, so it is added on both sides; the frame's x and y are
    // relative to the root because the frame is the root's child.
    return Placing { { frame.x, frame.y, frame.width + 2 * frame.border_width, frame.height + 2 * frame.border_width }, client };
}
}
