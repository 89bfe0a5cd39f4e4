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

    // Whether a window manager runs on the display: one announces itself
    // on the root window, and on its own window there.
    bool hasWindowManager() const;

    // None before the window manager has framed, placed and shown the
    // window (it maps the window last), and while it is hidden.
    std::optional<Placing> findPlacing (WindowId window) const;

    // Asks the window manager to put the frame's top left corner at x, y and
    // give the client area the size.
    void place (WindowId window, int x, int y, int clientWidth, int clientHeight) const;

private:
    _XDisplay* display = nullptr;
};
}
