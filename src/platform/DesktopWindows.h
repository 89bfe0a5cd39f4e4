#pragma once

#include <optional>
#include <vector>

struct _XDisplay;

namespace platform
{
// What the program asks of the window manager about top-level windows, its
// own and those of the programs it starts, on a display connection of its
// own (JUCE keeps its connection to itself). Message thread only. Without a
// display or a window manager, every question finds nothing. A window that
// goes while it is asked about (the chooser closing) makes an X error, which
// the program's X error handler (JUCE's) ignores.
class DesktopWindows
{
public:
    using WindowId = unsigned long;

    struct Area
    {
        int x = 0, y = 0, width = 0, height = 0;
    };

    // Where a window stands as the X server has it (JUCE's own idea may lag
    // behind the window manager's placing): its whole frame, and the client
    // area within it.
    struct Placing
    {
        Area frame;
        Area client;
    };

    DesktopWindows();
    ~DesktopWindows();

    DesktopWindows (const DesktopWindows&) = delete;
    DesktopWindows& operator= (const DesktopWindows&) = delete;

    // The windows the window manager shows for processes this one started
    // (JUCE's native file chooser on Linux runs as one).
    std::vector<WindowId> findWindowsOfChildProcesses() const;

    // Marks the window as a dialog of the owner: the window manager keeps
    // it in front of its owner, also when the owner is clicked.
    void keepInFrontOf (WindowId window, WindowId owner) const;

    // Maximised by the window manager (its title bar's button), which JUCE
    // does not track.
    bool isMaximised (WindowId window) const;

    // The window manager's frame around a window: how far it reaches past
    // the client area on each side.
    struct Extents
    {
        int left = 0, right = 0, top = 0, bottom = 0;
    };

    // Which corner of the frame the window manager puts where the same
    // corner of the client area was asked to be (X's window gravity).
    enum class Gravity
    {
        northWest = 1,
        northEast = 3,
        southWest = 7,
        southEast = 9
    };

    // The frame the window manager will give a window not yet shown, as it
    // tells when asked (_NET_REQUEST_FRAME_EXTENTS); none where it does not
    // offer that, or has not answered within a second.
    std::optional<Extents> requestFrameExtents (WindowId window) const;

    // Asks for the client area at the place given, once, before the window
    // is shown: in its size hints (as the user's own place, so that every
    // window manager takes it) and in its geometry. The window manager then
    // has the last word.
    void askPlace (WindowId window, Area client, Gravity gravity) const;

    // Where a window stands as the X server has it, in device pixels: the
    // frame from _NET_FRAME_EXTENTS, or the window manager's own frame window
    // where it sets none, or the window itself with no window manager. None
    // while the window is not shown (not yet framed, or minimised).
    std::optional<Placing> findPlacing (WindowId window) const;

private:
    _XDisplay* display = nullptr;
};
}
